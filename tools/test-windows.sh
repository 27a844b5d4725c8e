#!/usr/bin/env bash
# Tests the Windows build under Wine: builds it with its tests (tools/build-windows.sh
# --tests), runs the core's and the widget tests under wine64 on Qt's offscreen platform,
# holds the help's tables and the README's pictures as Windows draws them to the Linux
# build's, then the zip's program and the installer end to end (tests/e2e/run_wine.sh).
# Every Wine it starts has a prefix of its own, and every process it starts it stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh windows-test
bash tools/build-windows.sh --tests

out=$root/build/windows/test-run
rm -rf "$out" && mkdir -p "$out"
# The cross-built Qt the test build was made with, as its cache names it.
prefix=$(sed -n 's/^VELIRON_WINDOWS_PREFIX:[A-Z]*=//p' build/windows/tests/CMakeCache.txt)
[ -d "$prefix" ] || { echo "test-windows: no cross-built Qt at '$prefix'" >&2; exit 1; }
triple=x86_64-w64-mingw32
runtime=$(dirname "$("$triple-g++-posix" -print-libgcc-file-name)")
tests=$root/build/windows/tests

export WINEPREFIX=$out/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
# The tests load Qt and the compiler's runtime from where they lie; the face and Qt's
# Russian words from beside them, as the program does.
export WINEPATH="Z:${prefix//\//\\}\\bin;Z:${runtime//\//\\};Z:\\usr\\$triple\\lib"
mkdir -p "$tests/fonts" "$tests/translations"
cp /usr/share/fonts/truetype/paratype/PTN{57,77}F.ttf "$tests/fonts/"
cp /usr/share/qt6/translations/qtbase_ru.qm "$tests/translations/"
# (qt.conf is read as QSettings do: a backslash there escapes, so the paths take slashes.)
printf '[Paths]\r\nPrefix = Z:%s\r\nTranslations = Z:%s/translations\r\n' "$prefix" "$tests" >"$tests/qt.conf"
wine=/usr/lib/wine/wine64
"$wine" wineboot --init >"$out/wineboot.log" 2>&1

status=0
ctest --test-dir "$tests" --output-on-failure -j"$(nproc)" || status=1

# The help's tables stand aligned in the face as Windows' build draws it.
QT_QPA_PLATFORM=offscreen "$wine" "$tests/align-help-tables.exe" --check "$(winepath -w assets/help.txt)" ||
  { echo "test-windows: the help's tables are not aligned on Windows" >&2; status=1; }

# The README's pictures, rendered offscreen by the Windows build: the Linux build's pixels.
for shot in "divination 4" "reading 7" "help 0 help"; do
  set -- $shot
  QT_QPA_PLATFORM=offscreen "$wine" "$tests/veliron-shot.exe" "$(winepath -w "$out/offscreen-$1.png")" "$2" ${3:-}
  n=$(compare -metric AE "docs/screenshot-$1.png" "$out/offscreen-$1.png" null: 2>&1 || true)
  if [ "$n" != 0 ] || [ "$(identify -format '%[Layout]' "docs/screenshot-$1.png")" != \
    "$(identify -format '%[Layout]' "$out/offscreen-$1.png")" ]; then
    echo "test-windows: screenshot-$1.png as the Windows build renders it differs ($n pixels)" >&2
    status=1
  fi
done
stop_wine

bash tests/e2e/run_wine.sh build/windows/dist "$tests" "$out/e2e" || status=1
if [ "$status" -eq 0 ]; then echo "test-windows: all passed"; else echo "test-windows: FAILED" >&2; fi
exit "$status"
