#!/usr/bin/env bash
# Installs what building and running need, and builds the program in Release
# into BUILD_DIR (default build/release).
#
#   build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELIRON_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"
