#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them on the offscreen platform (no
# display needed): start-up to the first frame and peak memory against a bare
# window, the main button's press, the help window against a bare dialog.
# Ends with a table. Run counts: BENCH_RUNS, BENCH_ROUNDS, BENCH_REPETITIONS.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DVELIRON_BUILD_TESTS=OFF -DVELIRON_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime directory; without one it warns on every start.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
out=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$out"' EXIT
bin=$build/bench

echo "== machine"
cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "cpu: ${cpu:-unknown}, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up and peak memory"
"$bin/bench_startup" "${BENCH_RUNS:-30}" "$bin/bench_startup_bare" "$bin/bench_startup_veliron" | tee -a "$out"

echo "== help window"
"$bin/bench_help" "${BENCH_ROUNDS:-200}" | tee -a "$out"

echo "== main button"
"$bin/bench_press" --benchmark_color=false --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true | tee -a "$out"

echo "== table"
echo "qt: $(sed -n 's/^qt //p' "$out"), load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
rows=$(grep -c '^ROW' "$out" || true)
awk -F'\t' 'BEGIN { print "| figure | baseline | value | target | met |"; print "|---|---|---|---|---|" }
  /^ROW/ { printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6 }' "$out"
if [ "$rows" -ne 6 ]; then
  echo "bench: expected 6 rows, got $rows" >&2
  exit 1
fi
