#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them on the offscreen platform (no
# display needed), each figure of the program beside the same work done in stock
# Qt widgets, in this one run: start-up to the first frame, peak memory, every
# press of the main button to the end of its repaint, and the help window.
# Prints each figure with its floor, the ratio and a verdict, and exits 1 if a
# limit is not met:
#   start-up      at most x1.05 of the floor
#   peak memory   at most +1.0 MiB over the floor, to the first frame and up to idle
#                 (a second after it, with the work left for that time: the window
#                 icon and the hidden help window, which the floor makes too)
#   a press       at most x1.25 of the floor, and under 1 ms
#   help window   at most x1.25 of a plain dialog with the same lines
#
#   tools/bench.sh [--write-readme]
#
# --write-readme (or BENCH_WRITE_README=1) also writes bench/README.md: the table,
# the machine and the Qt version. Run counts: BENCH_RUNS (start-ups, 200),
# BENCH_IDLE_RUNS (10), BENCH_ROUNDS (help window openings, 200), BENCH_REPETITIONS
# (alternate runs of the two press benchmarks, 5; medians of them).
# BENCH_PLATFORM=xcb (with a DISPLAY) times the start-up on that X server.
set -euo pipefail
cd "$(dirname "$0")/.."
write_readme=${BENCH_WRITE_README:-0}
for arg in "$@"; do
  case $arg in
    --write-readme) write_readme=1 ;;
    *) echo "usage: tools/bench.sh [--write-readme]" >&2; exit 2 ;;
  esac
done
# The benchmark library comes with the test set too, as in tools/test-in.sh's roots,
# which have no network: ask apt only when it is missing.
if dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q 'install ok installed'; then
  bash tools/install-deps.sh run
else
  bash tools/install-deps.sh bench
fi

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DBUILD_TESTING=OFF -DVELIRON_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime directory; without one it warns on every start.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
out=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$out"' EXIT
bin=$(pwd)/$build/bench
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "== start-up and memory"
"$bin/bench_startup" "${BENCH_RUNS:-200}" "${BENCH_IDLE_RUNS:-10}" 1000 "$bin/bench_startup_floor" \
  "$bin/bench_startup_veliron" | tee -a "$out"

echo "== help window"
"$bin/bench_help" "${BENCH_ROUNDS:-200}" | tee -a "$out"

echo "== main button"
# The program's and the floor's benchmarks in turn, so that a change in the machine's
# load falls on both; each prints its steps' medians, and the medians of those count.
repetitions=${BENCH_REPETITIONS:-5}
for ((r = 1; r <= repetitions; r++)); do
  for b in bench_press bench_press_bare; do
    "$bin/$b" --benchmark_color=false --benchmark_filter=AtStep --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true | tee -a "$out"
  done
done

echo "== figures"
qt=$(sed -n 's/^qt //p' "$out" | head -1)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
machine="${cpu:-unknown cpu}, $(nproc) cores, $(. /etc/os-release && echo "$PRETTY_NAME")"
table=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$out" "$table"' EXIT
# FIG kind figure program floor; STEP who step press-to-repaint handler (us).
awk -F'\t' '
  function verdict(ok) { if (!ok) failed = 1; return ok ? "met" : "NOT met" }
  function median(list, n,   i, j, t, v) {
    split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  BEGIN {
    print "| figure | Велирон | stock widgets | ratio | limit | verdict |"
    print "|---|---|---|---|---|---|"
    what[1] = what[2] = what[3] = what[4] = what[5] = "a toss"
    what[6] = "the reading"; what[7] = "the instructions"; what[8] = "a new divination"
  }
  $1 == "FIG" && $2 == "startup" {
    r = $4 / $5
    printf "| %s | %.2f | %.2f | x%.3f | x1.05 | %s |\n", $3, $4, $5, r, verdict(r <= 1.05)
  }
  $1 == "FIG" && ($2 == "memory" || $2 == "lifetime") {
    d = $4 - $5
    printf "| %s | %.2f | %.2f | %+.2f MiB | +1.0 MiB | %s |\n", $3, $4, $5, d, verdict(d <= 1.0)
  }
  $1 == "FIG" && $2 == "window" {
    r = $4 / $5
    printf "| %s | %.3f | %.3f | x%.3f | x1.25 | %s |\n", $3, $4, $5, r, verdict(r <= 1.25)
  }
  $1 == "STEP" { us[$2, $3] = us[$2, $3] " " $4; n[$2, $3]++; steps[$3] = 1 }
  END {
    for (s = 1; s <= 8; s++) {
      if (!(s in steps)) continue
      if (!n["program", s] || !n["floor", s]) { print "bench: no figures for the press at step " s > "/dev/stderr"; failed = 1; continue }
      p = median(us["program", s], n["program", s]); f = median(us["floor", s], n["floor", s]); r = p / f
      printf "| press at step %d, %s, to the end of its repaint, us, median of %d | %.1f | %.1f | x%.3f | x1.25, < 1000 us | %s |\n",
        s, what[s], n["program", s], p, f, r, verdict(r <= 1.25 && p < 1000)
    }
    if (length(steps) != 8) { print "bench: " length(steps) " press steps measured, not 8" > "/dev/stderr"; failed = 1 }
    exit failed
  }' "$out" >"$table" && status=0 || status=$?
cat "$table"
summary="Qt $qt, offscreen platform (start-up on ${BENCH_PLATFORM:-offscreen}); $machine; load average $load_before at the start, $load_after at the end"
echo "$summary"

if [ "$write_readme" = 1 ]; then
  {
    echo "# bench"
    echo
    echo "The program's figures beside the same work in stock Qt widgets, from one run of"
    echo "\`tools/bench.sh --write-readme\`, which writes this file; what each harness does is"
    echo "at the top of its source, the limits at the top of \`tools/bench.sh\`."
    echo
    echo "$summary."
    echo
    cat "$table"
  } >bench/README.md
  echo "bench: wrote bench/README.md"
fi
[ "$status" -eq 0 ] || echo "bench: a figure is over its limit" >&2
exit "$status"
