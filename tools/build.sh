#!/usr/bin/env bash
# Installs what is missing and builds the program in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELIRON_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
