#!/usr/bin/env bash
# Removes what tools/install.sh put down from BUILD_DIR (default build/release):
# the files it installed and the directories it created, once they are empty.
# Give it the DESTDIR the install had, if any.
#
#   uninstall.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
manifest=$build/install_manifest.txt
record=$build/install_dirs.txt
dest=${DESTDIR:-}
dest=${dest%/}
[ -f "$manifest" ] || { echo "uninstall: no $manifest, so nothing is installed from $build" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  while IFS= read -r f || [ -n "$f" ]; do
    [ -w "$(dirname "$dest$f")" ] || exec sudo DESTDIR="$dest" bash "$0" "$build"
  done <"$manifest"
fi
while IFS= read -r f || [ -n "$f" ]; do
  rm -f -- "$dest$f"
done <"$manifest"
if [ -f "$record" ]; then
  while IFS= read -r d; do
    # One that someone else has put a file into since stays.
    [ ! -d "$dest$d" ] || rmdir --ignore-fail-on-non-empty -- "$dest$d"
  done <"$record"
fi
rm -f -- "$manifest" "$record"
