# Sourced by the tests that hear the program as a screen reader does: an X server
# with openbox, a D-Bus session that starts nothing by itself, the AT-SPI bus and
# its registry, each in a process group of its own that the exit trap stops.
#
#   tag=NAME out=DIR; source a11y_desktop.sh
# exports DISPLAY, DBUS_SESSION_BUS_ADDRESS, sets a11y (the accessibility bus);
# offers start LOG COMMAND..., fail MESSAGE, until_true WHAT COMMAND...,
# start_program PROGRAM (sets app and main).
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.log

groups=()
cleanup() {
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for g in "${groups[@]}"; do wait "$g" 2>/dev/null || true; done
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 1' TERM INT
start() {
  local log=$1
  shift
  setsid "$@" >"$out/$log" 2>&1 </dev/null &
  groups+=($!)
}
fail() { echo "$tag: $*" >&2; exit 1; }
until_true() {
  local what=$1
  shift
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$what"
}

# Xvfb picks a free display, so it never meets another end-to-end test's.
exec {xfd}<> <(:)
start xvfb.log Xvfb -displayfd "$xfd" -screen 0 1280x1024x24 -nolisten tcp -noreset
read -r -t 20 -u "$xfd" display_number
export DISPLAY=":$display_number"
start openbox.log openbox
until_true "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

cat >"$out/session.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:dir=${TMPDIR:-/tmp}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
exec {dfd}<> <(:)
start dbus.log dbus-daemon --config-file="$out/session.conf" --nofork --nopidfile --print-address="$dfd"
read -r -t 20 -u "$dfd" DBUS_SESSION_BUS_ADDRESS
export DBUS_SESSION_BUS_ADDRESS
has_owner() {
  dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$2" |
    grep -q 'boolean true'
}
start bus-launcher.log /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1
until_true "the accessibility bus did not start" has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
start registryd.log /usr/libexec/at-spi2-registryd
until_true "the AT-SPI registry did not start" has_owner "$a11y" org.a11y.atspi.Registry

start_program() {
  unset QT_QPA_PLATFORM
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  LSAN_OPTIONS="suppressions=$(cd "$e2e_dir/.." && pwd)/lsan.supp"
  export LSAN_OPTIONS
  setsid "$1" </dev/null >"$out/program.log" 2>&1 &
  app=$!
  groups+=("$app")
  main=$(xdotool search --sync --onlyvisible --name '^Велирон$' | head -n 1)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
}

# Alt+F4 ends the program with exit status 0.
close_program() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "program still running after Alt+F4"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || { cat "$out/program.log" >&2; fail "exit status $status"; }
}
