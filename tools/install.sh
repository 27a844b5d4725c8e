#!/usr/bin/env bash
# Builds the program and installs it with its desktop entry, icon and metainfo
# (default prefix /usr/local; pass another, e.g. "tools/install.sh /usr").
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" cmake --install build/release --prefix "${1:-/usr/local}"
