#!/usr/bin/env bash
# The Windows build under Wine, on an X server of its own with openbox: the zip's
# program through a divination and the help by keyboard and mouse, its windows held
# to the Linux build's layout, Ctrl+C and both ways out; then the installer, silently,
# the installed program, and the uninstaller leaving nothing.
#
#   run_wine.sh DIST_DIR TESTS_DIR OUT_DIR
# DIST_DIR holds the zip and the installer; TESTS_DIR the Windows build's tests, whose
# veliron-shot draws the windows with a fixed clock on Windows' own platform (WINEPATH
# must find its libraries).
set -euo pipefail
dist=$(cd "$1" && pwd)
tests=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)  # Wine takes only a whole path for its prefix
fail() { echo "wine: $*" >&2; exit 1; }
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

# A Wine of its own: its prefix, and so its wineserver, are this run's alone.
export WINEPREFIX=$out/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
rm -rf "$WINEPREFIX"
wine=/usr/lib/wine/wine64
stop_wine() { WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT

start_x_desktop 1280x1024
"$wine" wineboot --init >"$out/wineboot.log" 2>&1
rm -rf "$out/zip" "$out/shots"
unzip -q "$dist"/Veliron-*-win64.zip -d "$out/zip"
shots=$out/shots
mkdir -p "$shots"
for shot in "start 0" "divination 4" "reading 7" "help 0 help"; do
  set -- $shot
  # What it says on failing is kept: once, under load, it drew nothing and said nothing here.
  "$wine" "$tests/veliron-shot.exe" "$(winepath -w "$shots/$1.png")" "$2" ${3:-} -platform windows:fontengine=freetype \
    >"$shots/$1.log" 2>&1 || { shot_status=$?; cat "$shots/$1.log" >&2; fail "veliron-shot drew no $1 window (status $shot_status)"; }
done
program=$(echo "$out"/zip/Veliron-*-win64/veliron.exe)

# The window's own pixels, as the program drew them (Wine's X window holds the client area).
grab() { import -window "$1" "$out/$2.png"; }
# How many pixels of two pictures of one size differ, outside the control named $3 if given
# (the focused one, which the live window frames and a rendering does not).
differing() {
  local a=$1 b=$2
  if [ -n "${3:-}" ]; then
    local r
    r=$(identify -format '%[Layout]' "$2" | awk -v n="$3" '$6 == n {print $2, $3, $2 + $4 - 1, $3 + $5 - 1; exit}')
    [ -n "$r" ] || fail "no $3 in the layout of $2"
    convert "$1" -fill black -draw "rectangle ${r// /,}" "$out/mask-a.png"
    convert "$2" -fill black -draw "rectangle ${r// /,}" "$out/mask-b.png"
    a=$out/mask-a.png b=$out/mask-b.png
  fi
  compare -metric AE "$a" "$b" null: 2>&1 || true
}
# The layout of the controls as veliron-shot records it, less the window and its
# containers (sized by the frame Windows reports) and scroll bars (Windows' own width).
controls() { identify -format '%[Layout]' "$1" | grep -vE '^(exact 0 0 |scroll |exact [0-9]+ 0 [0-9]+ [0-9]+ qt_scrollarea)'; }
# The help window is titled with the program's name in quotes.
help_window() { xdotool search --onlyvisible --name '^"Велирон"$' 2>/dev/null | head -n 1; }
# The main window, waited for no longer than Wine needs to start (an unbounded --sync search
# would hang the test if it never came); made the active one.
wine_main() {
  tries=300 until_true "no main window" sh -c '[ -n "$(xdotool search --onlyvisible --name "^Велирон$")" ]'
  main=$(xdotool search --onlyvisible --name '^Велирон$' | head -n 1)
  timeout 10 xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
}
# Keys to the main window, made the active one, through XTEST as a keyboard's: a key
# sent to a window fails once that window is gone, as Ctrl+Q's release would.
press() {
  wine_main
  xdotool key "$@"
}
help_shown() { [ -n "$(help_window)" ]; }
help_gone() { [ -z "$(help_window)" ]; }

# What the Windows build draws on Windows' own platform is the Linux build's layout.
for shot in start divination reading help; do
  ref=$(dirname "$0")/../../docs/screenshot-$shot.png
  [ -f "$ref" ] || continue
  diff <(controls "$ref") <(controls "$shots/$shot.png") >"$out/layout-$shot.diff" ||
    fail "the $shot window's controls are not where the Linux build has them ($out/layout-$shot.diff)"
done

start program.log "$wine" "$program"; app=$!
wine_main
[ -n "$main" ] || fail "no main window"
sleep 1
# At start, before any press: the very pixels veliron-shot drew for a start.
grab "$main" start
size=$(identify -format %wx%h "$out/start.png")
[ "$size" = "$(identify -format %wx%h "$shots/start.png")" ] || fail "main window is $size"
n=$(differing "$out/start.png" "$shots/start.png" Button1)
[ "$n" -eq 0 ] || fail "the window at start differs from the rendered one in $n pixels"

# Keyboard: Space presses the focused button; three tosses draw three lines.
for _ in 1 2 3; do press space; sleep 0.3; done
sleep 0.5
grab "$main" tosses-3
# The button column (but for the focus frame) is the same as after any toss.
buttons() { differing "$1" "$2" Button1 >/dev/null; compare -metric AE "$out/mask-a.png[102x100+300+188]" \
  "$out/mask-b.png[102x100+300+188]" null: 2>&1 || true; }
n=$(buttons "$out/tosses-3.png" "$shots/divination.png")
[ "$n" -eq 0 ] || fail "the buttons mid-divination differ in $n pixels"
dark() { convert "$1" -crop "$2" +repage -threshold 30% -negate -format '%[fx:mean]' info:; }
awk -v m="$(dark "$out/tosses-3.png" 80x47+32+112)" 'BEGIN{exit !(m > 0.3)}' || fail "the first three lines are not drawn"
awk -v m="$(dark "$out/tosses-3.png" 80x47+32+48)" 'BEGIN{exit !(m < 0.01)}' || fail "more than three lines drawn"

for _ in 4 5 6 7; do press space; sleep 0.3; done
sleep 0.5
grab "$main" reading
n=$(buttons "$out/reading.png" "$shots/reading.png")
[ "$n" -eq 0 ] || fail "the buttons at the reading differ in $n pixels (no «Сначала»?)"
awk -v m="$(dark "$out/reading.png" 290x120+8+16)" 'BEGIN{exit !(m > 0.03)}' || fail "no reading shown"

# Ctrl+C puts the reading on the clipboard, which Wine shares with X.
press ctrl+c
sleep 0.5
xclip -o -selection clipboard >"$out/clipboard.txt" 2>/dev/null || true
grep -qE '^[0-9]{1,2}\. ' "$out/clipboard.txt" && [ "$(wc -c <"$out/clipboard.txt")" -gt 200 ] ||
  fail "Ctrl+C copied no reading ($(head -c 80 "$out/clipboard.txt"))"

# F1 opens the help, drawn as veliron-shot drew it; Esc closes it.
press F1
tries=100 until_true "F1 opened no help window" help_shown
sleep 1
helpw=$(help_window)
grab "$helpw" help
[ "$(identify -format %wx%h "$out/help.png")" = "$(identify -format %wx%h "$shots/help.png")" ] ||
  fail "the help window is $(identify -format %wx%h "$out/help.png")"
n=$(differing "$out/help.png" "$shots/help.png")
[ "$n" -le 400 ] || fail "the help window differs from the rendered one in $n pixels"
timeout 10 xdotool windowactivate --sync "$helpw" >/dev/null 2>&1 || true
xdotool key Escape
tries=50 until_true "Esc left the help open" help_gone

# Mouse: «Справка» opens the help, its «Выход» closes it.
wine_main
xdotool mousemove --window "$main" 341 236 click 1
tries=100 until_true "a click on «Справка» opened no help" help_shown
sleep 1
helpw=$(help_window)
exit_at=$(identify -format '%[Layout]' "$shots/help.png" | awk '$1 == "text" && $6 == "TButton" {print $2 + int($4 / 2), $3 + int($5 / 2)}')
[ -n "$exit_at" ] || fail "no «Выход» in the help's layout"
read -r ex ey <<<"$exit_at"
xdotool mousemove --window "$helpw" "$ex" "$ey" click 1
tries=50 until_true "a click on the help's «Выход» left it open" help_gone

# Ctrl+Q ends the program with status 0; so does Alt+F4 in a second run.
press ctrl+q
ends_well "$app" "after Ctrl+Q"
start program-2.log "$wine" "$program"; app=$!
wine_main
sleep 1
press alt+F4
ends_well "$app" "after Alt+F4" program-2.log

# --version and --help in Russian, written where they are sent.
"$wine" "$program" --help >"$out/help.txt"
grep -q 'Параметры:' "$out/help.txt" || fail "--help is not Russian: $(head -c 200 "$out/help.txt")"
[ "$("$wine" "$program" --version)" = "veliron $(sed -n 's/^project(Veliron VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] ||
  fail "--version says something else"
status=0
"$wine" "$program" stray 2>"$out/stray.txt" || status=$?
[ "$status" -eq 2 ] && grep -q 'лишний аргумент' "$out/stray.txt" || fail "a stray argument: status $status"

# Started as Explorer starts a program, with no console and no streams: the answer or the
# refusal comes in a box, and the status is the same as on a terminal.
box_answers() {
  local status=$1 shot=$2
  shift 2
  start "$shot.log" "$wine" start /wait /unix "$program" "$@"
  local box=$!
  tries=150 until_true "$* without streams showed no box" sh -c '[ -n "$(xdotool search --onlyvisible --name "^Велирон$")" ]'
  sleep 0.5
  local w
  w=$(xdotool search --onlyvisible --name '^Велирон$' | head -n 1)
  grab "$w" "$shot"
  [ "$(identify -format %w "$out/$shot.png")" -lt 406 ] || fail "$* showed a window, not a box"
  timeout 10 xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  xdotool key Return
  for _ in $(seq 100); do kill -0 "$box" 2>/dev/null || break; sleep 0.1; done
  local got=0
  wait "$box" || got=$?
  [ "$got" -eq "$status" ] || fail "$* in a box ended with status $got"
}
box_answers 0 box-version --version
box_answers 0 box-help --help
box_answers 2 box-stray stray

# The installer, silently; the program from where it put it; the uninstaller.
"$wine" "$(echo "$dist"/Veliron-*-win64-setup.exe)" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Veliron"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Велирон.lnk"
[ -f "$installed/veliron.exe" ] || fail "the installer put no program down"
[ -f "$menu" ] || fail "the installer made no Start-menu entry"
want=$(cd "$out"/zip/Veliron-*-win64 && find . -type f | LC_ALL=C sort)
got=$(cd "$installed" && find . -type f ! -name uninstall.exe | LC_ALL=C sort)
[ "$want" = "$got" ] || fail "the installed files are not the zip's"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veliron' /v DisplayName >/dev/null 2>&1 ||
  fail "the program is not in the list of installed programs"
start program-installed.log "$wine" "C:\\Program Files\\Veliron\\veliron.exe"; app=$!
wine_main
[ -n "$main" ] || fail "the installed program showed no window"
press ctrl+q
ends_well "$app" "after Ctrl+Q, installed" program-installed.log
"$wine" "C:\\Program Files\\Veliron\\uninstall.exe" /S
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
if "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veliron' >/dev/null 2>&1; then
  fail "the uninstaller left its registry key"
fi
echo "wine: ok"
