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
# shellcheck source=SCRIPTDIR/atspi_bus.sh
source "$here/atspi_bus.sh"

# Xvfb picks a free display, so it never meets the other end-to-end test's.
exec {xfd}<> <(:)
start xvfb.log Xvfb -displayfd "$xfd" -screen 0 1280x1024x24 -nolisten tcp -noreset
read -r -t 20 -u "$xfd" display_number
export DISPLAY=":$display_number"
start openbox.log openbox
until_true "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

start_accessibility_bus

unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
LSAN_OPTIONS="suppressions=$(cd "$here/.." && pwd)/lsan.supp"
export LSAN_OPTIONS
setsid "$program" </dev/null >"$out/program.log" 2>&1 &
app=$!
groups+=("$app")
main=$(xdotool search --sync --onlyvisible --name '^Велирон$' | head -n 1)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true

# In the background, so that a stop from outside reaches the trap at once.
start listener.log /usr/bin/python3 "$here/atspi_listener.py" "$main" "$app" "$out"
wait "${groups[-1]}" || { cat "$out/listener.log" >&2; fail "the listener heard less than it should; see $out/atspi-events.log"; }
cat "$out/listener.log"

xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
ends_well "$app" "after Alt+F4"
echo "atspi: ok, exit status 0"
