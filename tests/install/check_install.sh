#!/usr/bin/env bash
# Installs the build into a scratch root, validates what a desktop reads, then
# builds the Debian package and checks its files and computed dependencies.
#
#   check_install.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/package"
fail() { echo "install: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
root="$scratch/root/usr"
id=org.veliron.Veliron
for f in bin/veliron share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
for size in 48 64 128 256; do
  file "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "icon ${size}: $(file -b "$root/share/icons/hicolor/${size}x${size}/apps/$id.png")"
done

desktop-file-validate "$root/share/applications/$id.desktop" >"$scratch/desktop.log" 2>&1 || true
if [ -s "$scratch/desktop.log" ]; then cat "$scratch/desktop.log" >&2; fail "desktop-file-validate has remarks"; fi

# Errors and warnings matter; informational and pedantic remarks do not.
appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" 2>&1 || true
if grep -qE '^(E|W):' "$scratch/appstream.log"; then cat "$scratch/appstream.log" >&2; fail "appstreamcli validate"; fi
grep -qiE 'validation was successful|passed' "$scratch/appstream.log" || { cat "$scratch/appstream.log" >&2; fail "appstreamcli did not pass"; }

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/veliron ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/$id.png; do
  grep -qF " $f" <<<"$contents" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the binary: the libraries it links, each with a version bound.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib"
done
grep -q 'libqt6widgets6 (>= ' <<<"$depends" || fail "no version bound on the Qt dependency"
echo "install: ok ($(basename "$deb"))"
