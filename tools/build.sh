#!/usr/bin/env bash
# Installs what building and running need, and builds the program in Release
# into BUILD_DIR (default build/release), with the flags Debian builds its own
# packages with, all hardening included: the same binary is run, installed and
# packaged.
#
#   build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
build=${1:-build/release}
# Run here, at the top of the tree, whose path the flags map to "." in what the compiler
# writes; the build directory's is mapped to "build", so that two builds of one commit
# are the same bytes wherever either lies.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
mkdir -p "$build"
map="-ffile-prefix-map=$(cd "$build" && pwd)=build"
# The optimisation is Debian's too: Release adds nothing but NDEBUG.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS) $map" "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" \
  -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"
