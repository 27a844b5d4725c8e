#!/usr/bin/env bash
# Installs every package the build, the tests and the tools need, from Debian only.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils imagemagick
  fonts-paratype fonts-dejavu-core fontconfig
  python3 python3-pyphen hyphen-ru python3-pil
  locales-all
  desktop-file-utils appstream dpkg-dev file
)
# Only the tests need these: the desktop's accessibility bus and a client that listens on it.
test_packages=(
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)
packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
