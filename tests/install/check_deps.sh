#!/usr/bin/env bash
# The set-up installs by role: what building and running the program asks of
# apt holds nothing that only the tests use, and the tests' set adds to it.
#
#   check_deps.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "deps: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Trace what tools/build.sh, the first step of tools/run.sh, asks dpkg about:
# a dpkg-query that calls everything installed and a cmake that builds nothing.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
echo "$last" >>"$QUERIED"
printf 'install ok installed'
FAKE
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"
QUERIED=$work/queried PATH="$work/bin:$PATH" bash "$src/tools/build.sh" "$work/build" >/dev/null
[ -s "$work/queried" ] || fail "tools/build.sh asked about no package"
run=$(sort -u "$work/queried")
[ "$run" = "$(bash "$src/tools/install-deps.sh" --print run)" ] || fail "tools/build.sh does not ask for the run set"

test_set=$(bash "$src/tools/install-deps.sh" --print test)
test_only=(libgtest-dev libgmock-dev xvfb xauth openbox xdotool wmctrl x11-utils imagemagick weston qt6-wayland
  locales-all lintian appstream desktop-file-utils man-db devscripts python3-pyphen hyphen-ru orca speech-dispatcher
  espeak-ng sox libbenchmark-dev fonts-liberation fonts-urw-base35 fonts-dejavu-extra qt6ct)
for p in "${test_only[@]}"; do
  if grep -qxF "$p" <<<"$run"; then fail "the run set holds $p, which only the tests or benchmarks use"; fi
done
for p in "${test_only[@]}"; do
  grep -qxF "$p" <<<"$test_set" || fail "the test set lacks $p"
done
missing=$(comm -23 <(echo "$run") <(echo "$test_set"))
[ -z "$missing" ] || fail "the test set lacks run packages: $missing"

if bash "$src/tools/install-deps.sh" --print nonsense >/dev/null 2>&1; then fail "an unknown role is accepted"; fi
echo "deps: ok, run set of $(wc -l <<<"$run"): $(tr '\n' ' ' <<<"$run")"
