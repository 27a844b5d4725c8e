#!/usr/bin/env bash
# The real program on a real accessibility bus, heard as a screen reader hears it:
# a D-Bus session, the AT-SPI bus and registry, Xvfb and openbox, and a listener
# that records the events while xdotool presses through a divination and the help.
#
#   run_atspi.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
tag=atspi
source "$(dirname "$0")/a11y_desktop.sh"
start_program "$program"

# In the background, so that a stop from outside reaches the trap at once.
start listener.log /usr/bin/python3 "$e2e_dir/atspi_listener.py" "$main" "$app" "$out" "$(cd "$e2e_dir/../.." && pwd)"
wait "${groups[-1]}" || { cat "$out/listener.log" >&2; fail "the listener heard less than it should; see $out/atspi-events.log"; }
cat "$out/listener.log"

close_program
echo "atspi: ok, exit status 0"
