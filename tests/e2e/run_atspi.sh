#!/usr/bin/env bash
# The real program on a real accessibility bus, heard as a screen reader hears it:
# a D-Bus session, the AT-SPI bus and registry, Xvfb and openbox, and a listener
# that records the events while xdotool presses through a divination and the help.
#
#   run_atspi.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "atspi: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/session.sh
source "$here/session.sh"
start_x_desktop 1280x1024
start_accessibility_bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
main_window

# In the background, so that a stop from outside reaches the trap at once.
start listener.log /usr/bin/python3 "$here/atspi_listener.py" "$main" "$app" "$out" "$(cd "$here/../.." && pwd)"
wait "${groups[-1]}" || { cat "$out/listener.log" >&2; fail "the listener heard less than it should; see $out/atspi-events.log"; }
cat "$out/listener.log"

xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
ends_well "$app" "after Alt+F4"
echo "atspi: ok, exit status 0"
