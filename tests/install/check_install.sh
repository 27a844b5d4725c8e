#!/usr/bin/env bash
# Builds the program as tools/build.sh does for a user, installs it into a
# scratch root, validates what a desktop reads, removes it again, then builds
# the Debian package and holds it to lintian.
#
#   check_install.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
rel=$scratch/release
root=$scratch/root
# The Release build is kept between runs to save its time; the rest starts afresh.
rm -rf "$root" "$scratch/package" "$scratch/unpacked" "$rel/install_manifest.txt" "$rel/install_dirs.txt"
mkdir -p "$root" "$scratch/package"
fail() { echo "install: $*" >&2; exit 1; }
id=org.veliron.Veliron

bash "$src/tools/build.sh" "$rel" >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log" >&2; fail "build"; }

# Directories that were there before the install: the uninstall must leave
# them, the empty one too, and the file that is not ours.
mkdir -p "$root/usr/share/applications" "$root/usr/share/man/man6"
echo other >"$root/usr/share/man/man6/other.6.gz"
snapshot() { (cd "$root" && find . -printf '%M %p\n' | sort); }
before=$(snapshot)

DESTDIR=$root bash "$src/tools/install-build.sh" "$rel" /usr >"$scratch/install.log"
usr=$root/usr
for f in games/veliron share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png \
         share/man/man6/veliron.6.gz share/doc/veliron/copyright share/doc/veliron/changelog.gz; do
  [ -e "$usr/$f" ] || fail "not installed: $f"
done
for size in 48 64 128 256; do
  file "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "icon ${size}: $(file -b "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png")"
done

# The menu starts the program where the install put it, whatever the PATH.
exec_line=$(grep '^Exec=' "$usr/share/applications/$id.desktop")
[ "$exec_line" = "Exec=/usr/games/veliron" ] || fail "desktop entry has '$exec_line'"
[ -x "$root/usr/games/veliron" ] || fail "/usr/games/veliron is not executable"

desktop-file-validate "$usr/share/applications/$id.desktop" >"$scratch/desktop.log" 2>&1 || true
if [ -s "$scratch/desktop.log" ]; then cat "$scratch/desktop.log" >&2; fail "desktop-file-validate has remarks"; fi

# Errors, warnings and informational remarks are held to what each AppStream says of this
# metainfo; pedantic ones do not matter. The project has no homepage (see the README): from
# 1.0.5 on AppStream warns of that, and lintian reports the warning. Before 1.0 it does not
# know the developer block yet, which takes the place of the deprecated developer_name.
appstream=$(dpkg-query -W -f='${Version}' appstream)
expect_appstream='' expect_lintian=''
if dpkg --compare-versions "$appstream" ge 1.0.5; then
  expect_appstream='W url-homepage-missing' expect_lintian=appstream-metadata-validation-failed
elif dpkg --compare-versions "$appstream" lt 1.0; then
  expect_appstream='I unknown-tag'
fi
appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" 2>&1 || true
said=$(sed -nE 's/^([EWI]): [^ ]*: ([a-z0-9-]+).*/\1 \2/p' "$scratch/appstream.log" | sort -u)
[ "$said" = "$expect_appstream" ] ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate said '${said//$'\n'/ }', expected '$expect_appstream'"; }
[[ $expect_appstream == W* ]] || grep -qiE 'validation was successful|passed' "$scratch/appstream.log" ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli did not pass"; }
if grep -q 'veliron\.example' "$usr/share/metainfo/$id.metainfo.xml"; then fail "metainfo names an address nobody serves"; fi

# The way lintian renders a manual page; any remark from groff is a fault.
page=$usr/share/man/man6/veliron.6.gz
remarks=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
  fail "man cannot render the page: $remarks"
[ -z "$remarks" ] || fail "the manual page renders with remarks: $remarks"

# The licence text in the copyright file is the project's LICENSE, word for word.
awk 'BEGIN { RS = "" } END { print }' "$usr/share/doc/veliron/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$scratch/licence.txt"
tail -n +5 "$src/LICENSE" | diff -u - "$scratch/licence.txt" >&2 || fail "copyright's licence text differs from LICENSE"

zcat "$usr/share/doc/veliron/changelog.gz" >"$scratch/changelog"
version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
zcat "$page" | grep -q "^\.TH VELIRON 6 .* \"Veliron $version\"" || fail "manual page is not for version $version"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" || fail "metainfo has no release $version"

# What the manual page says the package puts down, held to the package below.
listed=$(zcat "$page" | sed -n '/^\.SH FILES/,/^\.SH /{s/^\.I \(\/.*\)/\1/p}')
[ -n "$listed" ] || fail "the manual page lists no files"

DESTDIR=$root bash "$src/tools/uninstall.sh" "$rel"
after=$(snapshot)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the uninstall left the scratch root changed"; }

(cd "$rel" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), changelog $version"

# The manual page's list of files is the package's, no more and no less.
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
while IFS= read -r f; do
  found=0
  while IFS= read -r pattern; do
    # shellcheck disable=SC2053 # the manual page writes * for the icon sizes
    [[ $f == $pattern ]] && { found=1; break; }
  done <<<"$listed"
  [ "$found" -eq 1 ] || fail "the manual page does not list $f"
done <<<"$packaged"
while IFS= read -r pattern; do
  # shellcheck disable=SC2053
  grep -q . <(while IFS= read -r f; do [[ $f == $pattern ]] && echo "$f"; done <<<"$packaged") ||
    fail "the manual page lists $pattern, which the package lacks"
done <<<"$listed"

lintian --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian"; }
said=$(sed -nE 's/^[EW]: [^:]+: ([a-z0-9.+-]+).*/\1/p' "$scratch/lintian.log" | sort -u)
[ "$said" = "$expect_lintian" ] ||
  { cat "$scratch/lintian.log" >&2; fail "lintian warned '${said//$'\n'/ }', expected '$expect_lintian'"; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the binary: the libraries it links, each with a version bound;
# and the face the layout is measured for.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# Debian 13 on, a library built for 64-bit time carries "t64" in its name.
for p in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo fonts-paratype; do
  grep -qxF -e "$p" -e "${p}t64" <<<"$names" || fail "Depends lacks $p"
done
grep -qE 'libqt6widgets6(t64)? \(>= ' <<<"$depends" || fail "no version bound on the Qt dependency"
grep -qw 'qt6-translations-l10n' <<<"$(dpkg-deb -f "$deb" Recommends Depends)" ||
  fail "neither Depends nor Recommends names qt6-translations-l10n"
echo "install: ok ($(basename "$deb"), Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB)"
