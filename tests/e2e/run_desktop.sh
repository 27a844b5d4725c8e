#!/usr/bin/env bash
# What the windows promise, checked after a real window manager has acted.
# On screens small, large and scaled, each on an X server of its own and side by
# side: both windows wholly on the screen, at their designed size and place where
# those fit; the buttons inside the screen and their windows, drawn, and doing what
# they say when clicked there; the help's text box and button following a resize by
# the frame. On a laptop's screen: maximise requests undone, the help tied to the
# main window and giving the focus back, an ASCII window class. The help beside a main
# window the user moved; both windows fitted again when the screen's mode changes under
# them. Started as a launcher starts it, the startup notification completed, as the
# desktop entry promises.
# Without a display: one plain line and a failure status.
#
#   run_desktop.sh PROGRAM OUTDIR DESKTOP_ENTRY
set -euo pipefail
program=$1
out=$2
entry=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "desktop${where:+ $where}: $*" >&2; exit 1; }
# Every service, X server and program in a process group of its own (start, cleanup).
# shellcheck source=SCRIPTDIR/session.sh
source "$here/session.sh"
# The screens are checked side by side, each in a job of its own.
job_pids=()
stop_everything() {
  for j in "${job_pids[@]}"; do kill -TERM "$j" 2>/dev/null || true; done
  for j in "${job_pids[@]}"; do wait "$j" 2>/dev/null || true; done
  cleanup
}
trap stop_everything EXIT

# client_of WINDOW: its client area, "left top width height", once it is mapped and
# viewable (it fails while the window is not there yet or no longer).
client_of() {
  local info x y w h
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  grep -q 'Map State: IsViewable' <<<"$info" || return 1
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  echo "$x $y $w $h"
}

# frame_of WINDOW: its frame as the user sees it, "left top width height", once the
# window manager has framed it (xwininfo on the client and the frame's extents, since
# xdotool counts a reparented window's offset in its frame twice).
frame_of() {
  local extents x y w h l r t b
  read -r x y w h < <(client_of "$1") || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  [[ $extents == *=* ]] || return 1
  read -r l r t b < <(sed 's/.*= //; s/,//g' <<<"$extents")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# settled WINDOW: its frame, once the window manager and the program have done with
# it: the same on two looks a third of a second apart.
settled() {
  local before="" now
  for _ in $(seq 100); do
    if now=$(frame_of "$1"); then
      [ "$now" = "$before" ] && { echo "$now"; return 0; }
      before=$now
    else
      before=""
    fi
    sleep 0.3
  done
  return 1
}

# window_named PATTERN: the viewable window of that title, once it has settled.
window_named() {
  local win
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$win" ] && settled "$win" >/dev/null; then
      echo "$win"
      return 0
    fi
    sleep 0.3
  done
  fail "no settled window named $1"
}

window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "$2"
}

maximised() { xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED; }

# ---------------------------------------------------------------- any screen

# control_of WINDOW TITLE NAME ROLE: the control's rectangle in the screen's pixels: where
# the program tells the accessibility bus it stands in the window, laid over the
# window's client area as the X server has it.
control_of() {
  local cx cy cw ch rect
  read -r cx cy cw ch < <(client_of "$1") || fail "window $2 is gone"
  rect=$(/usr/bin/python3 "$here/atspi_extents.py" "$app" "$2" "$3" ${4:+"$4"}) || fail "no $3 on the accessibility bus"
  awk -v cx="$cx" -v cy="$cy" -v cw="$cw" '{
    f = cw / $3
    printf "%d %d %d %d\n", cx + ($5 - $1) * f + 0.5, cy + ($6 - $2) * f + 0.5, $7 * f + 0.5, $8 * f + 0.5 }' <<<"$rect"
}

# expect_frame WHAT FRAME LEFT TOP WIDTH HEIGHT: the frame lies wholly on the screen;
# where the screen holds the design (times the scale), it is the design, exactly at
# scale 1 and within two pixels where the scale splits them; elsewhere it is as large
# as the screen allows, a pixel or two spare.
expect_frame() {
  local what=$1 frame=$2 reason
  shift 2
  reason=$(awk -v f="$frame" -v d="$*" -v s="$scale" -v sw="$sw" -v sh="$sh" '
    function abs(v) { return v < 0 ? -v : v }
    function min(a, b) { return a < b ? a : b }
    BEGIN {
      split(f, g, " "); split(d, e, " ")
      if (g[1] < 0 || g[2] < 0 || g[1] + g[3] > sw || g[2] + g[4] > sh) { print "lies partly off the screen"; exit 1 }
      slack = s == 1 ? 0 : 2
      if ((e[1] + e[3]) * s <= sw && (e[2] + e[4]) * s <= sh) {
        for (i = 1; i <= 4; i++) if (abs(g[i] - e[i] * s) > slack) { print "is not the designed frame"; exit 1 }
      } else if (abs(g[3] - min(e[3] * s, sw)) > slack + s || abs(g[4] - min(e[4] * s, sh)) > slack + s) {
        print "is smaller than the screen allows"; exit 1
      }
    }') || fail "$what frame $frame $reason $(awk -v d="$*" -v s="$scale" 'BEGIN { split(d, e, " ");
      printf "(designed %dx%d at %d,%d)", e[3] * s, e[4] * s, e[1] * s, e[2] * s }')"
}

# expect_reachable WHAT RECT WINDOW: the control lies inside the screen and inside its
# window's client area, and something is drawn there (not the bare window colour).
expect_reachable() {
  local what=$1 rect=$2 x y w h cx cy cw ch spread
  read -r x y w h <<<"$rect"
  read -r cx cy cw ch < <(client_of "$3")
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$sw" ] || [ $((y + h)) -gt "$sh" ]; then
    fail "$what ${w}x${h} at $x,$y lies partly off the screen"
  fi
  if [ "$x" -lt "$cx" ] || [ "$y" -lt "$cy" ] || [ $((x + w)) -gt $((cx + cw)) ] || [ $((y + h)) -gt $((cy + ch)) ]; then
    fail "$what ${w}x${h} at $x,$y lies partly outside its window ${cw}x${ch} at $cx,$cy"
  fi
  import -window root "$out/$where.png"
  spread=$(convert "$out/$where.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
    -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$what ${w}x${h} at $x,$y: nothing drawn there"
}

click_middle() {
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
}

# gaps RECT CLIENT: from the rectangle's right and bottom edges to the client area's.
gaps() {
  local x y w h cx cy cw ch
  read -r x y w h <<<"$1"
  read -r cx cy cw ch <<<"$2"
  echo "$((cx + cw - x - w)) $((cy + ch - y - h))"
}

near() { awk -v a="$1" -v b="$2" -v slack="$3" 'BEGIN { split(a, p, " "); split(b, q, " ");
  for (i in p) if (p[i] - q[i] > slack || q[i] - p[i] > slack) exit 1 }'; }

# check_screen WIDTH HEIGHT SCALE
check_screen() {
  sw=$1 sh=$2 scale=$3
  where="${sw}x${sh}@${scale}"
  start_x_desktop "${sw}x${sh}" "$where"
  QT_SCALE_FACTOR=$scale QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program" "program-$where.log"
  local main help frame exit_main help_button memo client before after slack
  slack=$([ "$scale" = 1 ] && echo 0 || echo 2)

  main=$(window_named '^Велирон$')
  frame=$(settled "$main")
  expect_frame "main window" "$frame" 476 228 406 327
  exit_main=$(control_of "$main" Велирон Выход frame)
  expect_reachable "the main window's Выход" "$exit_main" "$main"
  echo "$where main window frame $frame, its Выход $exit_main"

  # "Справка" where the bus says it is opens the help
  local help_main
  help_main=$(control_of "$main" Велирон Справка frame)
  click_middle "$help_main"
  help=$(window_named '^"Велирон"$')
  frame=$(settled "$help")
  expect_frame "help window" "$frame" 473 227 411 637
  help_button=$(control_of "$help" 'Велирон' Выход dialog)
  expect_reachable "the help's Выход" "$help_button" "$help"
  echo "$where help window frame $frame, its Выход $help_button"
  # the button's corner as at the designed size: 387 of 411 and 593 of 637, the frame aside
  client=$(client_of "$help")
  local extents
  extents=$(xprop -id "$help" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  near "$(gaps "$help_button" "$client")" "$(awk -v s="$scale" -v e="$extents" 'BEGIN { split(e, m, " ");
    printf "%d %d", 24 * s - m[1] - m[2] + 0.5, 44 * s - m[3] - m[4] + 0.5 }')" "$slack" ||
    fail "the help's Выход $help_button is not in its corner of the client area $client"

  # a resize by the frame: the text box follows the corner, and so does the button
  memo=$(control_of "$help" 'Велирон' 'справка' dialog)
  before="$(gaps "$help_button" "$client") $(gaps "$memo" "$client")"
  read -r _ _ cw ch <<<"$client"
  xdotool windowsize "$help" $((cw - 60)) $((ch - 40))
  settled "$help" >/dev/null || fail "the help window did not settle after a resize"
  client=$(client_of "$help")
  help_button=$(control_of "$help" 'Велирон' Выход dialog)
  memo=$(control_of "$help" 'Велирон' 'справка' dialog)
  after="$(gaps "$help_button" "$client") $(gaps "$memo" "$client")"
  near "$after" "$before" "$slack" || fail "after a resize to $client the gaps to the corner are $after, not $before"
  expect_reachable "the help's Выход after a resize" "$help_button" "$help"
  echo "$where help resized by its frame to client $client: its Выход $help_button, the text box $memo"

  click_middle "$help_button"
  window_gone '^"Велирон"$' "a click on the help's Выход left the help open"
  settled "$main" >/dev/null
  click_middle "$exit_main"
  ends_well "$app" "after a click on the main window's Выход" "program-$where.log"
}

# ---------------------------------------------------------------- a laptop's desktop

# A maximise request through the window manager leaves the window as it was.
check_unmaximisable() {
  local win=$1 name=$2 before after
  before=$(settled "$win")
  wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
  sleep 1
  after=$(settled "$win") || fail "$name did not settle after a maximise request"
  maximised "$win" && fail "$name is left maximised"
  [ "$after" = "$before" ] || fail "$name moved or resized on a maximise request: $before -> $after"
  echo "$name after a maximise request: $after (unchanged)"
}

# Refusing to maximise must not take resizing by the frame or minimising with it.
check_resizes_and_minimises() {
  local win=$1 name=$2 w0 h0 w1 h1
  read -r _ _ w0 h0 < <(client_of "$win")
  xdotool windowsize "$win" $((w0 - 60)) $((h0 - 40))
  settled "$win" >/dev/null
  read -r _ _ w1 h1 < <(client_of "$win")
  if [ "$w1" -ne $((w0 - 60)) ] || [ "$h1" -ne $((h0 - 40)) ]; then
    fail "$name did not resize: ${w0}x${h0} -> ${w1}x${h1}"
  fi
  xdotool windowsize "$win" "$w0" "$h0"
  settled "$win" >/dev/null
  xdotool windowminimize "$win"
  for _ in $(seq 50); do xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN && break; sleep 0.1; done
  xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN || fail "$name did not minimise"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || wmctrl -i -a "$win"
  settled "$win" >/dev/null
  echo "$name resizes (${w1}x${h1}) and minimises"
}

close_help_by_escape() {
  xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape
  window_gone '^"Велирон"$' "Escape left the help window open"
}

check_laptop() {
  where=laptop
  start_x_desktop 1366x768 "$where"
  start_program "$program" "program-$where.log"
  main=$(window_named '^Велирон$')

  local class icons transient top
  class=$(xprop -id "$main" WM_CLASS | sed 's/.*= //')
  echo "WM_CLASS $class"
  LC_ALL=C grep -q '^[ -~]*$' <<<"$class" || fail "WM_CLASS is not ASCII: $class"
  [ "$class" = '"veliron", "Veliron"' ] || fail "WM_CLASS is $class"
  # The window manager gets the window's own icon sharp at the sizes it draws it.
  icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  echo "_NET_WM_ICON: $icons"
  for size in 48 64; do
    grep -q "Icon ($size x $size)" <<<"$icons" || fail "no ${size}px icon for the window manager"
  done
  check_unmaximisable "$main" "main window"
  check_resizes_and_minimises "$main" "main window"

  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool mousemove --window "$main" 341 236 click 1
  help=$(window_named '^"Велирон"$')
  transient=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
  [ "$((transient))" -eq "$((main))" ] || fail "help window is transient for '$transient', not the main window $main"
  check_unmaximisable "$help" "help window"

  # Raising the main window leaves its dialog above it.
  xdotool windowraise "$main"
  settled "$main" >/dev/null
  top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tail -n 1)
  [ "$((top))" -eq "$((help))" ] || fail "the main window was raised above its help window"

  # The focus comes back to "Справка": Space opens the help again.
  close_help_by_escape
  settled "$main" >/dev/null
  xdotool key --clearmodifiers space
  help=$(window_named '^"Велирон"$')
  echo "Escape then Space reopened the help"
  close_help_by_escape
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  ends_well "$app" "after Alt+F4" "program-$where.log"
}

# ---------------------------------------------------------------- a moved window, a changed screen

# expect_at WHAT FRAME LEFT TOP WIDTH HEIGHT: the frame is that one, exactly.
expect_at() {
  [ "$2" = "$3 $4 $5 $6" ] || fail "$1 frame $2, not $3 $4 $5 $6"
}

# set_mode WIDTH HEIGHT: the screen's mode changed, as a user changes it with xrandr
# (through the helper started as $mode, which holds the modes it made).
set_mode() {
  local answer info
  echo "$1 $2" >&"${mode[1]}"
  read -r -t 20 answer <&"${mode[0]}" || fail "the mode ${1}x${2} was not set"
  info=$(xwininfo -root)
  sw=$(sed -n 's/^ *Width: *//p' <<<"$info")
  sh=$(sed -n 's/^ *Height: *//p' <<<"$info")
  [ "$answer $sw $sh" = "$1 $2 $1 $2" ] || fail "after a change to ${1}x${2} the screen is ${sw}x${sh}"
  sleep 1  # for the window manager's work area, and the program's answer to it
}

# The help opens beside the main window the user has moved; when the screen's mode
# changes under both windows, each is fitted to the new screen.
check_moved_and_changed() {
  where=changes
  start_x_desktop 1920x1080 "$where"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program" "program-$where.log"
  local frame x y exit_help exit_main
  main=$(window_named '^Велирон$')
  # moved towards the bottom right: the help at the designed offset from it, moved up to fit the screen
  xdotool windowmove "$main" 1450 700
  frame=$(settled "$main")
  read -r x y _ <<<"$frame"
  [ "$x" -gt 1400 ] && [ "$y" -gt 650 ] || fail "the main window did not move: $frame"
  click_middle "$(control_of "$main" Велирон Справка frame)"
  help=$(window_named '^"Велирон"$')
  expect_at "with the main window at $frame, the help" "$(settled "$help")" $((x - 3)) $((1080 - 637)) 411 637
  echo "$where main window moved to $frame: the help opens at $(settled "$help")"

  # each window wholly on the screen, at its designed size where that fits, its buttons reachable
  coproc mode { /usr/bin/python3 "$here/xrandr_mode.py"; }
  set_mode 800 600
  expect_at "at 800x600 the main window" "$(settled "$main")" $((800 - 406)) $((600 - 327)) 406 327
  expect_at "at 800x600 the help" "$(settled "$help")" $((800 - 411)) 0 411 600
  expect_reachable "at 800x600 the help's Выход" "$(control_of "$help" 'Велирон' Выход dialog)" "$help"
  set_mode 640 480
  expect_at "at 640x480 the main window" "$(settled "$main")" $((640 - 406)) $((480 - 327)) 406 327
  expect_at "at 640x480 the help" "$(settled "$help")" $((640 - 411)) 0 411 480
  echo "$where at 640x480: main window $(settled "$main"), help $(settled "$help")"
  # a large screen again: the help its designed size again, where it stood
  set_mode 1920 1080
  expect_at "back at 1920x1080 the help" "$(settled "$help")" $((640 - 411)) 0 411 637
  set_mode 640 480
  exit_help=$(control_of "$help" 'Велирон' Выход dialog)
  expect_reachable "at 640x480 the help's Выход" "$exit_help" "$help"
  click_middle "$exit_help"
  window_gone '^"Велирон"$' "a click on the help's Выход at 640x480 left the help open"
  exit_main=$(control_of "$main" Велирон Выход frame)
  expect_reachable "at 640x480 the main window's Выход" "$exit_main" "$main"
  echo "$where at 640x480 the help's Выход $exit_help closes it, the main window's Выход $exit_main"
  click_middle "$exit_main"
  ends_well "$app" "after a click on the main window's Выход at 640x480" "program-$where.log"
  eval "exec ${mode[1]}>&-"
}

# ---------------------------------------------------------------- a launcher

# The desktop entry says StartupNotify=true only if the program, started with a
# DESKTOP_STARTUP_ID, tells the desktop it is up (or the launcher's busy cursor
# would spin until it gives up).
check_startup_notify() {
  where=launcher
  start_x_desktop 1024x768 "$where"
  local completed=false
  /usr/bin/python3 "$here/startup_notify.py" "$program" && completed=true
  grep -qx "StartupNotify=$completed" "$entry" ||
    fail "the program completes the startup notification: $completed; the desktop entry: $(grep StartupNotify "$entry" || echo nothing)"
  echo "startup notification completed: $completed, as the desktop entry says"
}

# ---------------------------------------------------------------- side by side

# One accessibility bus for all the screens.
where=bus
start_accessibility_bus

began=$(date +%s.%N)
jobs_started=()
run_job() {
  local name=$1
  shift
  (
    # A subshell starts without the script's traps: its own servers are its own to stop.
    groups=()
    trap cleanup EXIT
    trap 'exit 1' TERM INT
    "$@"
  ) >"$out/$name.log" 2>&1 &
  jobs_started+=("$name:$!")
  job_pids+=($!)
}
run_job laptop check_laptop
run_job launcher check_startup_notify
for screen in 800x600@1 1024x600@1 1366x768@1 1366x768@1.25 1366x768@1.5 1366x768@2 \
              1920x1080@1 1920x1080@1.25 1920x1080@1.5 1920x1080@2 2560x1440@2; do
  size=${screen%@*}
  run_job "screen-$screen" check_screen "${size%x*}" "${size#*x}" "${screen#*@}"
done
failed=0
for job in "${jobs_started[@]}"; do
  status=0
  wait "${job#*:}" || status=$?
  cat "$out/${job%%:*}.log"
  [ "$status" -eq 0 ] || { echo "desktop: ${job%%:*} failed (status $status)"; failed=1; }
done
# After the others: a dozen programs on the one bus at once left its lookups unanswered.
run_job changes check_moved_and_changed
status=0
wait "${job_pids[-1]}" || status=$?
cat "$out/changes.log"
[ "$status" -eq 0 ] || { echo "desktop: changes failed (status $status)"; failed=1; }
echo "desktop: screens and the laptop's desktop in $(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
[ "$failed" -eq 0 ] || exit 1
where=""

# ---------------------------------------------------------------- no display

# No display at all, and one that cannot be reached.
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
  expected="DISPLAY=$display"
  [ -n "$display" ] || expected="DISPLAY не задан"
  [ "$message" = "veliron: не удалось открыть дисплей ($expected)" ] ||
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

# A platform plugin that does not exist is not a missing display: one line that names it, and status 1.
status=0
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplugin DISPLAY=:0 "$program" </dev/null >/dev/null \
  2>"$out/noplugin.err" || status=$?
message=$(cat "$out/noplugin.err")
[ "$status" -eq 1 ] && [ "$message" = "veliron: платформа Qt «nosuchplugin» не найдена" ] ||
  fail "QT_QPA_PLATFORM=nosuchplugin: status $status, '$message'"
echo "QT_QPA_PLATFORM=nosuchplugin: status $status, '$message'"
echo "desktop: ok"
