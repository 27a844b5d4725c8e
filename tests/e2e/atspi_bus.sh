# shellcheck shell=bash disable=SC2154 # $out and fail() are the sourcing test's
# Sourced by the end-to-end tests that listen on the accessibility bus: services
# in process groups of their own, all stopped when the test ends, and a session
# bus with the AT-SPI bus and its registry. The test sets $out (its log
# directory, emptied of old logs here) and defines fail() before it sources this.
mkdir -p "$out"
rm -f "$out"/*.log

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

until_true() {
  local what=$1
  shift
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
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
  start bus-launcher.log /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1
  until_true "the accessibility bus did not start" has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
  start registryd.log /usr/libexec/at-spi2-registryd
  until_true "the AT-SPI registry did not start" has_owner "$a11y" org.a11y.atspi.Registry
}

# ends_well PID WHAT: the program ends by itself, soon after WHAT, with status 0.
ends_well() {
  local app=$1 status=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "program still running $2"
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || { cat "$out/program.log" >&2; fail "exit status $status"; }
}

# An X server of its own, on a free display, with openbox on it; exports DISPLAY.
start_x_desktop() {
  local xfd display_number
  exec {xfd}<> <(:)
  start xvfb.log Xvfb -displayfd "$xfd" -screen 0 1280x1024x24 -nolisten tcp -noreset
  read -r -t 20 -u "$xfd" display_number
  exec {xfd}<&-
  export DISPLAY=":$display_number"
  start openbox.log openbox
  until_true "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# start_program PROGRAM: the program on that desktop and on the accessibility bus,
# its window active; sets app (its process) and main (its window).
start_program() {
  unset QT_QPA_PLATFORM
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
  export LSAN_OPTIONS
  setsid "$1" </dev/null >"$out/program.log" 2>&1 &
  app=$!
  groups+=("$app")
  main=$(xdotool search --sync --onlyvisible --name '^Велирон$' | head -n 1)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
}
