#!/usr/bin/env bash
# Installs, from Debian only, the packages one kind of command needs:
#
#   install-deps.sh [ROLE]           ROLE: run (build and start the program), package,
#   install-deps.sh --print [ROLE]   bench, test, suites (tools/test-in.sh's chroots),
#                                    windows (tools/build-windows.sh), windows-test
#                                    (tools/test-windows.sh), all (the default: test
#                                    and the asset tools)
#
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg62-turbo-dev
  fonts-paratype fonts-dejavu-core fontconfig qt6-translations-l10n
)
# cpack's dependency list comes from dpkg-shlibdeps, which asks file(1) what is a binary.
package=(dpkg-dev file)
# callgrind counts the benchmark's instructions; the tests do not need it.
bench=(libbenchmark-dev valgrind)
test_only=(
  libgtest-dev libgmock-dev
  libbenchmark-dev  # the benchmarks are built with the tests, and their own checks run
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick
  python3 python3-pyphen hyphen-ru
  locales-all
  desktop-file-utils appstream lintian man-db
  devscripts  # hardening-check
  # the accessibility bus, its registry and a client that listens on it
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # the Wayland run: a compositor, Qt's platform for it, and the headers for our weston module
  weston qt6-wayland
  # a screen reader speaking into a file, and a synthesiser that times what it says
  orca speech-dispatcher espeak-ng sox
  # the window font's fallbacks, and a desktop's dark palette
  fonts-liberation fonts-urw-base35 fonts-dejavu-extra qt6ct
)
tools=(python3 python3-pil)
# tools/test-in.sh: the chroot of another suite, its tarball, its loopback-only network.
suites=(mmdebstrap zstd iproute2 git)
# tools/build-windows.sh: the cross compiler, Debian's sources of Qt and libjpeg-turbo
# (dpkg-source unpacks them) and of GoogleTest, the folder's zip and its installer.
windows=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools nasm dpkg-dev googletest
  nsis zip git
)
# tools/test-windows.sh: Wine, with the fonts that draw its window frames, on an X server
windows_test=(wine wine64 fonts-wine xvfb xauth openbox xdotool x11-utils xclip imagemagick unzip)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
updated=0
update() { [ "$updated" -eq 1 ] || "${sudo[@]}" apt-get update -q; updated=1; }

# The headers for a weston module carry weston's major version in their package's name;
# apt knows it from the weston it would install.
libweston_dev() {
  apt-cache depends weston 2>/dev/null | sed -n 's/^ *Depends: \(libweston-[0-9]*\)-0$/\1-dev/p' | head -n 1
}

print=0
if [ "${1:-}" = --print ]; then print=1; shift; fi
case "${1:-all}" in
  test | all)
    # A fresh system's apt may not know any package yet.
    [ -n "$(libweston_dev)" ] || [ "$print" -eq 1 ] || update
    dev=$(libweston_dev)
    [ -n "$dev" ] || { echo "install-deps: apt knows no weston to take the module headers from" >&2; exit 1; }
    test_only+=("$dev")
    ;;
esac
case "${1:-all}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  bench) packages=("${run[@]}" "${bench[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test_only[@]}") ;;
  suites) packages=("${suites[@]}") ;;
  windows) packages=("${run[@]}" "${windows[@]}") ;;
  windows-test) packages=("${run[@]}" "${windows[@]}" "${windows_test[@]}") ;;
  all) packages=("${run[@]}" "${package[@]}" "${test_only[@]}" "${bench[@]}" "${tools[@]}") ;;
  *) echo "install-deps: unknown role '$1' (run, package, bench, test, suites, windows, windows-test, all)" >&2; exit 2 ;;
esac
if [ "$print" -eq 1 ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

update
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
