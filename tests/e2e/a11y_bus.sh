# Sourced by the end-to-end scripts: a D-Bus session that starts nothing by itself,
# the AT-SPI bus and its registry, each through the caller's `start LOG COMMAND...`
# (which writes LOG in the output directory and keeps the process to stop later) and
# its `fail MESSAGE`. Exports DBUS_SESSION_BUS_ADDRESS and sets `a11y` to the
# accessibility bus's address.
#
#   start_accessibility_bus OUTDIR

has_owner() {
  dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$2" |
    grep -q 'boolean true'
}

until_owned() {
  for _ in $(seq 100); do has_owner "$1" "$2" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$2 did not start"
}

start_accessibility_bus() {
  local dfd
  cat >"$1/session.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=${TMPDIR:-/tmp}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  exec {dfd}<> <(:)
  start dbus.log dbus-daemon --config-file="$1/session.conf" --nofork --nopidfile --print-address="$dfd"
  read -r -t 20 -u "$dfd" DBUS_SESSION_BUS_ADDRESS || fail "the session bus did not start"
  exec {dfd}<&-
  export DBUS_SESSION_BUS_ADDRESS
  start bus-launcher.log /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1
  until_owned "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
  start registryd.log /usr/libexec/at-spi2-registryd
  until_owned "$a11y" org.a11y.atspi.Registry
}
