#!/usr/bin/env bash
# Installs a built tree under PREFIX (inside DESTDIR when that is set) and keeps
# what tools/uninstall.sh needs: CMake lists the files in install_manifest.txt,
# install_dirs.txt lists the directories this install created. Both name paths
# as they are without DESTDIR.
#
#   install-build.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
dest=${DESTDIR:-}
dest=${dest%/}
stage=$(mktemp -d)
dirs=$(mktemp)
trap 'rm -rf "$stage" "$dirs"' EXIT

# A trial install into an empty directory shows every directory the real one
# needs; those missing now are ours to remove later, the others never are.
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
record=$build/install_dirs.txt
{
  [ ! -f "$record" ] || cat "$record"
  (cd "$stage" && find . -mindepth 1 -type d) | while IFS= read -r d; do
    [ -d "$dest/${d#./}" ] || printf '/%s\n' "${d#./}"
  done
} | sort -ru >"$dirs"
cmake --install "$build" --prefix "$prefix"
# Children sort before their parents, the order to remove them in.
cp "$dirs" "$record"
