#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh test
# Every test, and a configure that stops when a tool one needs is missing.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELIRON_WERROR=ON -DVELIRON_SANITIZE=ON -DVELIRON_BUILD_BENCH=ON \
  -DBUILD_TESTING=ON -DVELIRON_REQUIRE_TESTS=ON
cmake --build build/test -j"$(nproc)"
# VELIRON_TEST_EXCLUDE: a regular expression of tests not to run, for a suite where
# one is known to fail for a reason outside the program (tools/test-in.sh passes it on).
ctest --test-dir build/test --output-on-failure -j"$(nproc)" ${VELIRON_TEST_EXCLUDE:+-E "$VELIRON_TEST_EXCLUDE"}
