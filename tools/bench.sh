#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them on the offscreen platform (no
# display needed): start-up to the first frame, memory and the work left for
# after the frame, against three bare windows; the main button's press and the
# repaint after it, and the same changes in stock widgets; the help window
# against a bare dialog; callgrind's instruction counts for start-up, the idle
# work, three presses with their repaints, and the timed presses of four steps
# beside the same ones in stock widgets.
# Ends with a table. Run counts: BENCH_RUNS, BENCH_IDLE_RUNS, BENCH_ROUNDS,
# BENCH_REPETITIONS; BENCH_CALLGRIND=0 skips the instruction counts;
# BENCH_PLATFORM=xcb (with a DISPLAY) times the start-up on that X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DBUILD_TESTING=OFF -DVELIRON_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime directory; without one it warns on every start.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
out=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$out" "$out.prog" "$out.bare"' EXIT
bin=$(pwd)/$build/bench

echo "== machine"
cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "cpu: ${cpu:-unknown}, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up, memory, and after the first frame"
"$bin/bench_startup" "${BENCH_RUNS:-200}" "${BENCH_IDLE_RUNS:-10}" 1000 \
  "$bin/bench_startup_bare" "$bin/bench_startup_bare26" "$bin/bench_startup_bare_text" "$bin/bench_startup_veliron" |
  tee -a "$out"

echo "== help window"
"$bin/bench_help" "${BENCH_ROUNDS:-200}" | tee -a "$out"

echo "== main button"
"$bin/bench_press" --benchmark_color=false --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true | tee -a "$out"
"$bin/bench_press_bare" --benchmark_color=false --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true | tee -a "$out"

# The instructions callgrind counts in a run, one number per dump, the last
# dump (the run's end) first. Runs in a scratch directory of its own.
count() {
  local dir status=0
  dir=$(mktemp -d)
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$dir/cg" "$@" >"$dir/stdout" 2>"$dir/log") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "callgrind run failed ($status): $*" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    return 1
  fi
  for f in "$dir/cg" "$dir"/cg.*; do
    [ -e "$f" ] && sed -n 's/^totals: //p' "$f"
  done
  rm -rf "$dir"
}
millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }
thousands() { awk -v n="$1" 'BEGIN { printf "%.1f k", n / 1e3 }'; }
what() {
  case $1 in 1) echo "a toss" ;; 6) echo "the reading" ;; 7) echo "the instructions" ;; 8) echo "a new divination" ;; esac
}

if [ "${BENCH_CALLGRIND:-1}" != 0 ]; then
  echo "== instruction counts (callgrind)"
  # The whole process up to the end of the first frame, where the harnesses leave.
  bare=$(count "$bin/bench_startup_bare")
  bare26=$(count "$bin/bench_startup_bare26")
  bare_text=$(count "$bin/bench_startup_bare_text")
  prog=$(count "$bin/bench_startup_veliron")
  echo "start-up: bare window $bare, 26 children $bare26, the same with the instructions $bare_text, Велирон $prog"
  printf 'ROW\tStart-up instructions to the first frame\t%s\t%s = x%s\t-\t-\n' "$(millions "$bare")" \
    "$(millions "$prog")" "$(awk -v a="$prog" -v b="$bare" 'BEGIN { printf "%.3f", a / b }')" | tee -a "$out"
  printf 'ROW\tStart-up instructions vs the 26 children with the instructions in a plain label\t%s\t%s = x%s\t-\t-\n' \
    "$(millions "$bare_text")" "$(millions "$prog")" \
    "$(awk -v a="$prog" -v b="$bare_text" 'BEGIN { printf "%.3f", a / b }')" | tee -a "$out"
  # Only the 3 s after the frame are counted (valgrind runs it some 50 times slower).
  bare_idle=$(count --collect-atstart=no "$bin/bench_startup_bare" 3000 | head -1)
  prog_idle=$(count --collect-atstart=no "$bin/bench_startup_veliron" 3000 | head -1)
  echo "after the frame: bare window $bare_idle, Велирон $prog_idle"
  printf 'ROW\tInstructions from the first frame to idle\t%s\t%s\t-\t-\n' "$(millions "$bare_idle")" \
    "$(millions "$prog_idle")" | tee -a "$out"
  for step in 1 6 7; do
    mapfile -t n < <(count --collect-atstart=no "$bin/bench_press_count" "$step")
    # n[0] is the run's end, n[1] the press, n[2] the repaint after it.
    echo "press at step $step: ${n[1]} instructions, its repaint ${n[2]}"
    printf 'ROW\tInstructions of the press at step %s, %s, and of its repaint\t-\t%s + %s\t-\t-\n' "$step" \
      "$(what "$step")" "$(millions "${n[1]}")" "$(millions "${n[2]}")" | tee -a "$out"
  done
  # The timed presses of one step, 500 of them (the benchmarks' Iterations(500)), in the
  # program and in stock widgets, each counted alone.
  presses=500
  for step in 1 6 7 8; do
    count --collect-atstart=no "$bin/bench_press" --benchmark_filter="^BM_PressAtStep/$step/" >"$out.prog" &
    counting=$!
    count --collect-atstart=no "$bin/bench_press_bare" --benchmark_filter="^BM_BarePressAtStep/$step/" >"$out.bare"
    wait "$counting"
    prog=$(head -1 "$out.prog")
    bare=$(head -1 "$out.bare")
    if [ "${prog:-0}" -eq 0 ] || [ "${bare:-0}" -eq 0 ]; then
      echo "bench: no instructions counted at step $step (built without valgrind's header?)" >&2
      exit 1
    fi
    echo "timed presses at step $step: $prog instructions, in stock widgets $bare"
    printf 'ROW\tInstructions of the press at step %s, %s, mean of %s, vs the same in stock widgets\t%s\t%s\t-\t-\n' \
      "$step" "$(what "$step")" "$presses" "$(thousands $((bare / presses)))" "$(thousands $((prog / presses)))" |
      tee -a "$out"
  done
fi

echo "== table"
echo "qt: $(sed -n 's/^qt //p' "$out"), start-up on ${BENCH_PLATFORM:-offscreen}," \
  "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
rows=$(grep -c '^ROW' "$out" || true)
awk -F'\t' 'BEGIN { print "| figure | baseline | value | target | met |"; print "|---|---|---|---|---|" }
  /^ROW/ { printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6 }' "$out"
expected=24
[ "${BENCH_CALLGRIND:-1}" != 0 ] || expected=14
if [ "$rows" -ne "$expected" ]; then
  echo "bench: expected $expected rows, got $rows" >&2
  exit 1
fi
