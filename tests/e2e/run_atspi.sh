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
start() {
  local log=$1
  shift
  setsid "$@" >"$out/$log" 2>&1 </dev/null &
  groups+=($!)
}
fail() { echo "atspi: $*" >&2; exit 1; }
until_true() {
  local what=$1
  shift
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$what"
}

# Xvfb picks a free display, so it never meets the other end-to-end test's.
exec {xfd}<> <(:)
start xvfb.log Xvfb -displayfd "$xfd" -screen 0 1280x1024x24 -nolisten tcp -noreset
read -r -t 20 -u "$xfd" display_number
export DISPLAY=":$display_number"
start openbox.log openbox
until_true "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# A session bus with the accessibility bus and its registry; every service is started here.
# shellcheck source=a11y_bus.sh
. "$here/a11y_bus.sh"
start_accessibility_bus "$out"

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
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "program still running after Alt+F4"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || { cat "$out/program.log" >&2; fail "exit status $status"; }
echo "atspi: ok, exit status 0"
