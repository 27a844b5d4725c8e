# shellcheck shell=bash disable=SC2154 # $out and fail() are the sourcing test's
# Sourced by every end-to-end test: what it starts runs in process groups of its
# own, all stopped when the test ends; X servers with or without a window manager,
# a session bus with the AT-SPI bus and its registry, and the program itself. The
# test sets $out (its output directory, emptied of old logs and pictures here) and
# defines fail() before it sources this.
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png

# For every run of the program, those without a display too: the leaks inside system
# libraries suppressed, and the platform Qt picks by itself, not one left set from outside.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
export LSAN_OPTIONS
unset QT_QPA_PLATFORM

# Each service runs in a process group of its own, so that stopping it stops what it spawned.
groups=()
cleanup() {
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for g in "${groups[@]}"; do wait "$g" 2>/dev/null || true; done
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# start LOG COMMAND...: in the background, its output added to $out/LOG.
start() {
  local log=$1
  shift
  setsid "$@" >>"$out/$log" 2>&1 </dev/null &
  groups+=($!)
}

# until_true WHAT COMMAND...: fails with WHAT unless COMMAND succeeds within $tries
# tenths of a second (ten seconds unless set).
until_true() {
  local what=$1
  shift
  for _ in $(seq "${tries:-100}"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$what"
}

has_owner() {
  dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$2" |
    grep -q 'boolean true'
}

# A session bus that starts nothing by itself, the accessibility bus and its registry on it;
# exports DBUS_SESSION_BUS_ADDRESS.
start_accessibility_bus() {
  cat >"$out/session.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:dir=${TMPDIR:-/tmp}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
  local dfd a11y
  exec {dfd}<> <(:)
  start dbus.log dbus-daemon --config-file="$out/session.conf" --nofork --nopidfile --print-address="$dfd"
  read -r -t 20 -u "$dfd" DBUS_SESSION_BUS_ADDRESS
  exec {dfd}<&-
  export DBUS_SESSION_BUS_ADDRESS
  start bus-launcher.log /usr/libexec/at-spi-bus-launcher --launch-immediately
  until_true "the accessibility bus did not start" has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
  # Switched on as a screen reader switches it on (newer launchers refuse --a11y=1).
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
  start registryd.log /usr/libexec/at-spi2-registryd
  until_true "the AT-SPI registry did not start" has_owner "$a11y" org.a11y.atspi.Registry
}

# start_x_server WIDTHxHEIGHT [NAME]: an X server of its own, on a free display, its
# log xvfb[-NAME].log; exports DISPLAY. Xvfb tells the display it took on a descriptor.
start_x_server() {
  local xfd display_number
  exec {xfd}<> <(:)
  start "xvfb${2:+-$2}.log" Xvfb -displayfd "$xfd" -screen 0 "${1}x24" -nolisten tcp -noreset
  read -r -t 30 -u "$xfd" display_number || fail "Xvfb did not start"
  exec {xfd}<&-
  export DISPLAY=":$display_number"
}

# start_x_desktop WIDTHxHEIGHT [NAME]: that X server with openbox on it, running once
# this returns (given twenty seconds, for the tests that start several side by side).
start_x_desktop() {
  start_x_server "$@"
  start "openbox${2:+-$2}.log" openbox
  tries=200 until_true "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# start_program PROGRAM [LOG]: the program in a process group of its own, its output in
# $out/LOG (program.log unless named); sets app (its process).
start_program() {
  start "${2:-program.log}" "$1"
  app=$!
}

# main_window: the program's main window once it is shown, made the active one where a
# window manager runs; sets main.
main_window() {
  main=$(xdotool search --sync --onlyvisible --name '^Велирон$' | head -n 1)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
}

# ends_well PID WHAT [LOG]: the program ends by itself, soon after WHAT, with status 0;
# else its output ($out/LOG, program.log unless named) is shown.
ends_well() {
  local app=$1 status=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "program still running $2"
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || { cat "$out/${3:-program.log}" >&2; fail "exit status $status $2"; }
}
