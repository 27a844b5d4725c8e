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
rm -rf "$root" "$scratch"/package* "$scratch"/unpacked* "$rel/install_manifest.txt" "$rel/install_dirs.txt"
mkdir -p "$root" "$scratch/package"
fail() { echo "install: $*" >&2; exit 1; }
id=org.veliron.Veliron

bash "$src/tools/build.sh" "$rel" >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log" >&2; fail "build"; }

# Hardened as Debian builds its own packages, and with no RUNPATH to widen the
# library search. Control-flow protection needs every object linked to carry it,
# the C library's start files included; where they do not (Debian 12), no flag
# can give it, and it is not asked for.
cet=()
readelf -n "$(c++ -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' || cet=(--nocfprotection)
# Newer hardening-check (Debian 13 on) also asks for branch protection, which rests on the same start files.
if [ ${#cet[@]} -gt 0 ] && [[ $(hardening-check --help 2>&1) == *--nobranchprotection* ]]; then cet+=(--nobranchprotection); fi
hardened() {
  hardening-check "${cet[@]}" "$1" >"$scratch/hardening.log" 2>&1 || { cat "$scratch/hardening.log" >&2; fail "hardening-check $2"; }
  sed "s|^$1:|$2:|" "$scratch/hardening.log"
  if readelf -d "$1" | grep -E 'R(UN)?PATH' >&2; then fail "$2 carries a library search path"; fi
}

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

[ ${#cet[@]} -eq 0 ] || echo "hardening-check ${cet[*]}: the C library's start files carry no control-flow protection"
hardened "$root/usr/games/veliron" "the installed program"

# The menu starts the program where the install put it, whatever the PATH.
exec_line=$(grep '^Exec=' "$usr/share/applications/$id.desktop")
[ "$exec_line" = "Exec=/usr/games/veliron" ] || fail "desktop entry has '$exec_line'"
[ -x "$root/usr/games/veliron" ] || fail "/usr/games/veliron is not executable"

desktop-file-validate "$usr/share/applications/$id.desktop" >"$scratch/desktop.log" 2>&1 || true
if [ -s "$scratch/desktop.log" ]; then cat "$scratch/desktop.log" >&2; fail "desktop-file-validate has remarks"; fi

# Errors, warnings and informational remarks are held to what each AppStream says of this
# metainfo; pedantic ones do not matter. The project has no homepage (see tools/README.md): from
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

mkdir "$scratch/unpacked"
dpkg-deb -x "$deb" "$scratch/unpacked"
hardened "$scratch/unpacked/usr/games/veliron" "the packaged program"

# Every remark of lintian, pedantic ones included, is a fault, but its report of AppStream's warning above.
lintian --pedantic --display-info --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian"; }
said=$(sed -nE 's/^[EWIP]: [^:]+: ([a-z0-9.+-]+).*/\1/p' "$scratch/lintian.log" | sort -u)
[ "$said" = "$expect_lintian" ] ||
  { cat "$scratch/lintian.log" >&2; fail "lintian said '${said//$'\n'/ }', expected '$expect_lintian'"; }

# The time every file carries: the commit's, or without git the changelog's last entry's.
packed_at() { dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u; }
changelog_at=$(dpkg-parsechangelog -l "$src/data/changelog" -S Timestamp)
commit_at=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo "$changelog_at")
[ "$(packed_at "$deb")" = "$(TZ=UTC date -d "@$commit_at" '+%F %T')" ] || fail "the package's times are $(packed_at "$deb" | tr '\n' ' ')"
mkdir -p "$scratch/no-git"
printf '#!/bin/sh\nexit 1\n' >"$scratch/no-git/git"
chmod +x "$scratch/no-git/git"
(cd "$rel" && PATH="$scratch/no-git:$PATH" cpack -G DEB -B "$scratch/package-no-git" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack without git"; }
[ "$(packed_at "$scratch"/package-no-git/*.deb)" = "$(TZ=UTC date -d "@$changelog_at" '+%F %T')" ] ||
  fail "without git the package's times are $(packed_at "$scratch"/package-no-git/*.deb | tr '\n' ' ')"
echo "packed at the commit's time, $(TZ=UTC date -d "@$commit_at" '+%F %T'); without git at the changelog's"

# Reproducible: the same commit in a checkout of its own (another path, new file
# times), packed by tools/package.sh without anything set, is the same bytes.
started=$(date +%s%N)
again=$scratch/again
rm -rf "$again"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git clone -q --shared --no-checkout "$src" "$again"
  git -C "$again" update-ref --no-deref HEAD "$(git -C "$src" rev-parse HEAD)"
else
  mkdir "$again"
fi
# The files as they are now, edits not yet committed included.
git -C "$src" ls-files -z --cached --others --exclude-standard 2>/dev/null |
  while IFS= read -r -d '' f; do [ ! -e "$src/$f" ] || printf '%s\0' "$f"; done |
  (cd "$src" && xargs -0 cp --parents -t "$again")
bash "$again/tools/package.sh" >"$scratch/again.log" 2>&1 || { tail -n 40 "$scratch/again.log" >&2; fail "tools/package.sh in a fresh checkout"; }
if ! cmp "$deb" "$again"/build/package/*.deb; then
  mkdir "$scratch/unpacked-again"
  dpkg-deb -R "$deb" "$scratch/unpacked-first" && dpkg-deb -R "$again"/build/package/*.deb "$scratch/unpacked-again"
  diff -r "$scratch/unpacked-first" "$scratch/unpacked-again" >&2 || true
  fail "two packages of one commit differ (if only the program does, files that $rel kept from an earlier run may be stale: remove it)"
fi
echo "reproducible: a fresh checkout's package is the same $(stat -c %s "$deb") bytes" \
  "($(( ($(date +%s%N) - started) / 1000000 )) ms to build and pack it)"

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
for p in qt6-translations-l10n qt6-wayland; do
  grep -qw "$p" <<<"$(dpkg-deb -f "$deb" Recommends Depends)" || fail "neither Depends nor Recommends names $p"
done
echo "install: ok ($(basename "$deb"), Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB)"
