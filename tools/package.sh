#!/usr/bin/env bash
# Builds the program and its Debian package in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh package
bash tools/build.sh
(cd build/release && cpack -G DEB -B "$PWD/../package")
ls build/package/*.deb
