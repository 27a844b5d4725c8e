#!/usr/bin/env bash
# The real program in a real X server with a window manager, driven by
# synthetic input: a whole divination, the help window, Alt+F4, exit status 0.
#
#   run_e2e.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
fail() { echo "e2e: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/session.sh
source "$(dirname "$0")/session.sh"
start_x_desktop 1280x1024

# Stddev of a client-area rectangle: 0 where nothing but the window colour is drawn.
spread() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:; }
drawn() { awk -v s="$(spread "$1" "$2")" 'BEGIN { exit !(s > 0.02) }'; }

start_program "$program"
main_window
[ "$(xdotool getwindowname "$main")" = "Велирон" ] || fail "main window title is '$(xdotool getwindowname "$main")'"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window client area ${WIDTH}x${HEIGHT} at ${X},${Y}"

press() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.2; }
button1() { press 341 204; }

# expect NAME WINDOW GEOMETRY yes|no MESSAGE: waits up to ten seconds for the
# area to show something (yes) or only the window colour (no); keeps the last shot.
expect() {
  local name=$1 win=$2 geom=$3 want=$4 msg=$5 got
  for _ in $(seq 50); do
    import -window "$win" "$out/$name.png"
    if drawn "$out/$name.png" "$geom"; then got=yes; else got=no; fi
    [ "$got" = "$want" ] && return 0
    sleep 0.2
  done
  fail "$msg"
}

expect start "$main" 380x150+8+16 yes "no instructions at start"
expect start "$main" 92x60+8+220 no "a coin is drawn before the first press"
for _ in 1 2 3 4 5 6; do button1; done
expect press6 "$main" 80x15+32+48 yes "top line missing after six tosses"
for x in 8 104 200; do expect press6 "$main" "92x92+$x+188" yes "coin at $x missing after six tosses"; done
button1
expect press7 "$main" 92x92+104+188 no "coins still drawn with the reading"
expect press7 "$main" 300x100+8+16 yes "no reading after press 7"
button1
button1
expect press9 "$main" 80x15+32+144 yes "the new divination drew no first line"
expect press9 "$main" 80x15+32+128 no "a second line after the new divination's first toss"

# Help: modal, titled with quotes, closed by its own button; the main window works afterwards.
press 341 236
help=$(xdotool search --sync --onlyvisible --name '^"Велирон"$' | head -n 1)
[ "$(xdotool getwindowname "$help")" = '"Велирон"' ] || fail "help title is '$(xdotool getwindowname "$help")'"
expect help "$help" 300x200+10+20 yes "help text not drawn"
xdotool mousemove --window "$help" 349 580 click 1
for _ in $(seq 50); do xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 && fail "help window still open"
button1
expect press10 "$main" 80x15+32+128 yes "the press after the help drew no second line"

# Once more by the keyboard alone: Tab to "Справка", Space opens it, Alt+F4 closes it.
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Tab Tab space
help=$(xdotool search --sync --onlyvisible --name '^"Велирон"$' | head -n 1)
xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 && fail "Alt+F4 left the help window open"
kill -0 "$app" 2>/dev/null || fail "Alt+F4 on the help window ended the program"

xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
ends_well "$app" "after Alt+F4"
echo "e2e: ok, exit status 0"
