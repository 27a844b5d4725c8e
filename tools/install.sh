#!/usr/bin/env bash
# Builds the program and installs it with its desktop entry, icons, metainfo and
# manual page (default prefix /usr/local; pass another, e.g. "tools/install.sh /usr").
# tools/uninstall.sh takes it all away again.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}
bash tools/build.sh
# Root's help only where the user cannot write, so that a prefix like ~/.local needs none.
p=$prefix
while [ ! -e "$p" ]; do p=$(dirname "$p"); done
sudo=()
[ "$(id -u)" -eq 0 ] || [ -w "$p" ] || sudo=(sudo)
"${sudo[@]}" bash tools/install-build.sh build/release "$prefix"
