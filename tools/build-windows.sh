#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian, from Debian's own packages and sources:
#
#   build-windows.sh [--tests]
#
# Qt (qtbase) and libjpeg-turbo are cross-built once from the sources Debian ships for the
# host's own versions and kept in a cache outside the clone (VELIRON_WINDOWS_CACHE, by
# default ~/.cache/veliron-windows), keyed on those versions, the options and the compiler.
# Then the program is built and packed in build/windows/dist:
#   Veliron-VERSION-win64/            the folder that runs where it lies
#   Veliron-VERSION-win64.zip         that folder, zipped
#   Veliron-VERSION-win64-setup.exe   an installer (Russian pages, Start-menu entry, uninstaller)
# With --tests the core's and the widget tests are cross-built too, in build/windows/tests
# (tools/test-windows.sh runs them under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
with_tests=0
[ "${1:-}" = --tests ] && with_tests=1

bash tools/install-deps.sh windows

cache=${VELIRON_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veliron-windows}
mkdir -p "$cache"
jobs=$(nproc)
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64.cmake

# The versions of Debian's own Qt and libjpeg: Qt's host tools must be the same version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
jpeg_version=$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)

qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  # what the program uses: Core, Gui, Widgets, DBus (inert on Windows), Test for the tests
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF
  -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_testlib=ON -DFEATURE_dbus=ON -DFEATURE_jpeg=OFF
  # Debian's source leaves out the tablet headers; Direct2D is not used
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  # FreeType draws the window face as on Linux (ui/desktop_windows.cpp); Qt's own copies
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
)
jpeg_options=(-DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON)
gtest_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF)
compiler=$("$triple-g++-posix" --version | head -n 1)
key=$(printf '%s\n' "$qt_version" "$jpeg_version" "$gtest_version" "$compiler" "${qt_options[*]}" \
  "${jpeg_options[*]}" "${gtest_options[*]}" "$(cat "$toolchain")" | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key

# Debian's sources through an apt of our own, made from the host's apt sources: the
# system's apt configuration is left as it is.
fetch_sources() {
  local apt=$cache/apt
  rm -rf "$apt/etc"
  mkdir -p "$apt/etc" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/etc/empty.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt/etc/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt/etc/host.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >"$apt/etc/$(basename "$f")"
  done
  cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "$apt/etc/empty.list";
Dir::Etc::SourceParts "$apt/etc";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
EOF
  export APT_CONFIG=$apt/apt.conf
  apt-get update -q >/dev/null
  rm -rf "$cache/src" && mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get source -q "qt6-base=$qt_version" "libjpeg-turbo=$jpeg_version" >/dev/null)
  unset APT_CONFIG
}

build_prefix() {
  echo "build-windows: cross-building Qt $qt_version and libjpeg-turbo $jpeg_version into $prefix"
  local started=$SECONDS
  fetch_sources
  local work=$cache/work
  rm -rf "$work" "$prefix.partial"
  mkdir -p "$work"
  local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELIRON_WINDOWS_PREFIX="$prefix.partial"
    -DCMAKE_INSTALL_PREFIX="$prefix.partial")
  cmake -S "$cache"/src/libjpeg-turbo-*/ -B "$work/jpeg" "${common[@]}" "${jpeg_options[@]}" >"$work/jpeg.log"
  cmake --build "$work/jpeg" -j"$jobs" >>"$work/jpeg.log"
  cmake --install "$work/jpeg" >>"$work/jpeg.log"
  cmake -S /usr/src/googletest -B "$work/gtest" "${common[@]}" "${gtest_options[@]}" >"$work/gtest.log"
  cmake --build "$work/gtest" -j"$jobs" >>"$work/gtest.log"
  cmake --install "$work/gtest" >>"$work/gtest.log"
  cmake -S "$cache"/src/qt6-base-*/ -B "$work/qt" "${common[@]}" "${qt_options[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/qt.log"
  cmake --build "$work/qt" -j"$jobs" >>"$work/qt.log"
  cmake --install "$work/qt" >>"$work/qt.log"
  # The licences that go out with the program.
  mkdir -p "$prefix.partial/licenses/qt" "$prefix.partial/licenses/libjpeg-turbo"
  cp "$cache"/src/qt6-base-*/LICENSES/*.txt "$prefix.partial/licenses/qt/"
  cp "$cache"/src/libjpeg-turbo-*/{LICENSE.md,README.ijg} "$prefix.partial/licenses/libjpeg-turbo/"
  # Only the installed prefix is kept: the build trees are most of a gigabyte.
  rm -rf "$work" "$cache/src"
  mv "$prefix.partial" "$prefix"
  echo "build-windows: prefix built in $((SECONDS - started)) s"
}
[ -d "$prefix" ] || build_prefix

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
version=$(sed -n 's/^project(Veliron VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$root/build/windows

# The generators run here: a native build of the same tree makes them.
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out/host" -j"$jobs" --target textembed >/dev/null

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELIRON_WINDOWS_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DVELIRON_HOST_TOOLS="$out/host/tools" -DVELIRON_WERROR=ON
  # no link time in the program's header, so that one commit gives the same bytes
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp)
cmake -S . -B "$out/program" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out/program" -j"$jobs"
if [ "$with_tests" -eq 1 ]; then
  cmake -S . -B "$out/tests" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVELIRON_REQUIRE_TESTS=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 >/dev/null
  cmake --build "$out/tests" -j"$jobs" --target core_tests ui_tests align-help-tables veliron-shot
fi

# The folder: the program, the libraries it loads, Qt's plugins and Russian words, the face.
name=Veliron-$version-win64
dist=$out/dist
folder=$dist/$name
rm -rf "$dist" && mkdir -p "$folder"
runtime=$(dirname "$("$triple-g++-posix" -print-libgcc-file-name)")
cp "$out/program/veliron.exe" "$folder/"  # Qt puts a Windows build's programs at its top
cp "$prefix"/bin/Qt6{Core,Gui,Widgets,DBus}.dll "$folder/"
cp "$runtime"/{libstdc++-6,libgcc_s_seh-1}.dll "/usr/$triple/lib/libwinpthread-1.dll" "$folder/"
mkdir -p "$folder"/{platforms,styles,translations,fonts,licenses}
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# Symbols serve no user; without them the folder is a third of its size.
find "$folder" -name '*.exe' -o -name '*.dll' | xargs "$triple-strip" --strip-unneeded
cp /usr/share/qt6/translations/qtbase_ru.qm "$folder/translations/"
cp /usr/share/fonts/truetype/paratype/PTN{57,77}F.ttf "$folder/fonts/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"
cp LICENSE "$folder/licenses/Veliron.txt"
cp -r "$prefix/licenses/qt" "$prefix/licenses/libjpeg-turbo" "$folder/licenses/"
cp /usr/share/doc/fonts-paratype/copyright "$folder/licenses/PT-Sans.txt"
cp "/usr/share/doc/gcc-mingw-w64-base/copyright" "$folder/licenses/GCC-runtime.txt"
cp "/usr/share/doc/mingw-w64-common/copyright" "$folder/licenses/mingw-w64.txt"

# Every library the program and its plugins load is in the folder or is Windows' own.
system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|netapi32|userenv|mpr|d3d9|d3d11|d3d12|dxgi|dwrite|setupapi|shlwapi|shcore|wtsapi32|authz|rpcrt4|crypt32|bcrypt|msvcrt|ntdll|winspool\.drv|api-ms-win-.*)\.dll$'
missing=0
while IFS= read -r file; do
  while IFS= read -r dll; do
    lower=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
    [ -e "$folder/$dll" ] || printf '%s\n' "$lower" | grep -qE "$system_dlls" || {
      echo "build-windows: $file needs $dll, which is neither in the folder nor Windows' own" >&2
      missing=1
    }
  done < <("$triple-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" -name '*.exe' -o -name '*.dll')
[ "$missing" -eq 0 ]

# One commit, the same bytes: every file carries its time, in one order.
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$dist" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$name.zip" -@)

# The installer puts down the folder's files and its uninstaller takes away exactly those.
files=$out/install-files.nsh
unfiles=$out/uninstall-files.nsh
: >"$files"
: >"$unfiles"
while IFS= read -r dir; do
  win=${dir//\//\\}
  printf 'SetOutPath "$INSTDIR%s"\n' "${win:+\\$win}" >>"$files"
  (cd "$folder/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while IFS= read -r f; do
    printf 'File "%s"\n' "$folder/$dir/${f#./}" >>"$files"
  done
done < <(cd "$folder" && find . -type d | sed 's|^\.\(/\)\{0,1\}||' | LC_ALL=C sort)
echo 'SetOutPath "$INSTDIR"' >>"$files"
(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r f; do
  printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}" >>"$unfiles"
done
(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) | while IFS= read -r d; do
  printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}" >>"$unfiles"
done
sed -e "s/@VERSION@/$version/g" -e "s|@FILES@|$files|g" -e "s|@UNFILES@|$unfiles|g" \
  -e "s|@ICON@|$root/data/icons/veliron.ico|g" data/windows/veliron.nsi.in >"$out/veliron.nsi"
makensis -V2 -INPUTCHARSET UTF8 "-DOUTFILE=$dist/$name-setup.exe" "$out/veliron.nsi"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/$name.zip" "$dist/$name-setup.exe"
ls -l "$dist"
