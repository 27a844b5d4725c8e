#!/usr/bin/env bash
# What the windows promise, checked after a real window manager has acted:
# maximise requests undone, the help tied to the main window and giving the
# focus back, both windows on small and doubled screens, an ASCII window class,
# and a plain failure without a display.
#
#   run_desktop.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"

fail() { echo "desktop: $*" >&2; exit 1; }

pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
trap stop_all EXIT

LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
export LSAN_OPTIONS
unset QT_QPA_PLATFORM

# desktop WIDTHxHEIGHT: a fresh X server of that size with openbox on it.
desktop() {
  stop_all
  local fd display_number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp -noreset >>"$out/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 20 -u "$fd" display_number
  exec {fd}<&-
  export DISPLAY=":$display_number"
  openbox >>"$out/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

start_program() {
  "$program" </dev/null >>"$out/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  main=$(xdotool search --sync --onlyvisible --name '^Велирон$' | head -n 1)
  settle
}

open_help() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool mousemove --window "$main" $((341 * scale)) $((236 * scale)) click 1
  help=$(xdotool search --sync --onlyvisible --name '^"Велирон"$' | head -n 1)
  settle
}

close_help_by_escape() {
  xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "Escape left the help window open"
}

# The window manager and the program answer each other for a moment.
settle() { sleep 0.8; }

# The frame of a window as the user sees it: left top width height, frame included.
# (xwininfo, since xdotool counts a reparented window's offset in its frame twice).
frame_of() {
  local win=$1 l r t b x y w h
  x=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$win" | sed -n 's/^ *Width: *//p')
  h=$(xwininfo -id "$win" | sed -n 's/^ *Height: *//p')
  read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

maximised() { xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED; }

# A maximise request through the window manager leaves the window as it was.
check_unmaximisable() {
  local win=$1 name=$2 before after
  before=$(frame_of "$win")
  wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
  sleep 1.5
  after=$(frame_of "$win")
  maximised "$win" && fail "$name is left maximised"
  [ "$after" = "$before" ] || fail "$name moved or resized on a maximise request: $before -> $after"
  echo "$name after a maximise request: $after (unchanged)"
}

# Refusing to maximise must not take resizing by the frame or minimising with it.
check_resizes_and_minimises() {
  local win=$1 name=$2 w0 h0 w1 h1
  w0=$(xwininfo -id "$win" | sed -n 's/^ *Width: *//p')
  h0=$(xwininfo -id "$win" | sed -n 's/^ *Height: *//p')
  xdotool windowsize "$win" $((w0 - 60)) $((h0 - 40))
  sleep 1
  w1=$(xwininfo -id "$win" | sed -n 's/^ *Width: *//p')
  h1=$(xwininfo -id "$win" | sed -n 's/^ *Height: *//p')
  if [ "$w1" -ne $((w0 - 60)) ] || [ "$h1" -ne $((h0 - 40)) ]; then
    fail "$name did not resize: ${w0}x${h0} -> ${w1}x${h1}"
  fi
  xdotool windowsize "$win" "$w0" "$h0"
  xdotool windowminimize "$win"
  sleep 1
  xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN || fail "$name did not minimise"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || wmctrl -i -a "$win"
  sleep 1
  echo "$name resizes (${w1}x${h1}) and minimises"
}

# The frame where and as large as the form says: exactly at scale 1; at a scale
# that splits the frame's pixels, within two.
check_frame() {
  local win=$1 name=$2 want_x=$3 want_y=$4 want_w=$5 want_h=$6 slack=$7 x y w h
  read -r x y w h < <(frame_of "$win")
  local got want
  for pair in "$x:$want_x" "$y:$want_y" "$w:$want_w" "$h:$want_h"; do
    got=${pair%:*}
    want=${pair#*:}
    if [ $((got > want ? got - want : want - got)) -gt "$slack" ]; then
      fail "$name frame ${w}x${h} at $x,$y; the form says ${want_w}x${want_h} at $want_x,$want_y"
    fi
  done
}

# The whole frame inside the screen (no task bar here: the available area is the screen).
check_on_screen() {
  local win=$1 name=$2 sw=$3 sh=$4 x y w h
  read -r x y w h < <(frame_of "$win")
  echo "$name frame ${w}x${h} at $x,$y on ${sw}x${sh}"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$sw" ] || [ $((y + h)) -gt "$sh" ]; then
    fail "$name lies partly off a ${sw}x${sh} screen"
  fi
}

end_program() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "program still running after Alt+F4"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || { cat "$out/program.log" >&2; fail "exit status $status"; }
}

# 1. A desktop like a laptop's.
scale=1
desktop 1366x768
start_program

class=$(xprop -id "$main" WM_CLASS | sed 's/.*= //')
echo "WM_CLASS $class"
LC_ALL=C grep -q '^[ -~]*$' <<<"$class" || fail "WM_CLASS is not ASCII: $class"
[ "$class" = '"veliron", "Veliron"' ] || fail "WM_CLASS is $class"

check_on_screen "$main" "main window" 1366 768
check_frame "$main" "main window" 476 228 406 327 0
# The window manager gets the window's own icon sharp at the sizes it draws it.
icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
echo "_NET_WM_ICON: $icons"
for size in 48 64; do
  grep -q "Icon ($size x $size)" <<<"$icons" || fail "no ${size}px icon for the window manager"
done
check_unmaximisable "$main" "main window"
check_resizes_and_minimises "$main" "main window"

open_help
check_on_screen "$help" "help window" 1366 768
check_frame "$help" "help window" 473 131 411 637 0  # up by the least amount: 227 + 637 > 768
transient=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ "$((transient))" -eq "$((main))" ] || fail "help window is transient for '$transient', not the main window $main"
check_unmaximisable "$help" "help window"

# Raising the main window leaves its dialog above it.
xdotool windowraise "$main"
settle
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tail -n 1)
[ "$((top))" -eq "$((help))" ] || fail "the main window was raised above its help window"

# The focus comes back to "Справка": Space opens the help again.
close_help_by_escape
settle
xdotool key --clearmodifiers space
help=$(xdotool search --sync --onlyvisible --name '^"Велирон"$' | head -n 1) || fail "Space after Escape opened no help"
echo "Escape then Space reopened the help"
close_help_by_escape
end_program

# 2. A large screen at twice the scale: the windows are twice as large.
desktop 2560x1440
scale=2
QT_SCALE_FACTOR=2 start_program
check_on_screen "$main" "main window at scale 2" 2560 1440
check_frame "$main" "main window at scale 2" 952 456 812 654 2
open_help
check_on_screen "$help" "help window at scale 2" 2560 1440
check_frame "$help" "help window at scale 2" 946 166 822 1274 2  # 454 + 1274 > 1440
close_help_by_escape
end_program
stop_all

# 3. No display at all, and one that cannot be reached.
for display in "" ":99999"; do
  status=0
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" </dev/null >"$out/nodisplay.out" 2>"$out/nodisplay.err" || status=$?
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" "$program" </dev/null >"$out/nodisplay.out" 2>"$out/nodisplay.err" ||
      status=$?
  fi
  message=$(cat "$out/nodisplay.err")
  echo "DISPLAY='$display': status $status, '$message'"
  [ "$status" -eq 1 ] || fail "without a display the exit status is $status"
  [ "$(wc -l <"$out/nodisplay.err")" -eq 1 ] || fail "more than one line without a display: $message"
  grep -q "no display could be opened (DISPLAY=${display:-not set})" "$out/nodisplay.err" ||
    fail "unexpected message: $message"
done
# A platform that needs no display starts without one, asked for by argument too.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" -platform offscreen </dev/null \
  >"$out/offscreen.log" 2>&1 &
offscreen=$!
sleep 2
kill -0 "$offscreen" 2>/dev/null || { cat "$out/offscreen.log" >&2; fail "-platform offscreen refused to start"; }
kill "$offscreen"
wait "$offscreen" 2>/dev/null || true
echo "-platform offscreen starts without a display"

# A platform plugin that does not exist is not a missing display.
status=0
(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplugin DISPLAY=:0 "$program" </dev/null >/dev/null \
  2>"$out/noplugin.err") 2>/dev/null || status=$?
grep -q "no display could be opened" "$out/noplugin.err" && fail "a missing plugin was called a missing display"
echo "QT_QPA_PLATFORM=nosuchplugin: status $status, Qt's own message"
echo "desktop: ok"
