#!/usr/bin/env bash
# The real program on Wayland: weston with no screen of its own (headless) and
# the program on Qt's wayland platform. Headless weston has no input devices, so
# the program is driven through the accessibility bus, and a weston module of
# ours asks for a maximise or a close as a user would through the compositor,
# and tells what the compositor holds of each window.
#
#   run_wayland.sh PROGRAM WESTON_MODULE OUTDIR
set -euo pipefail
program=$1
module=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "wayland: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/session.sh
source "$here/session.sh"

# A runtime directory of its own for the socket and the module's FIFO.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'cleanup; rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Qt's Wayland leaks lie below libraries without frame pointers: only the full stack names them.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export ASAN_OPTIONS

# No compositor yet: one plain line that names the socket tried, and status 1.
# PLATFORM|WAYLAND_DISPLAY|DISPLAY|what the line names
while IFS='|' read -r platform socket display expected; do
  status=0
  env -u WAYLAND_DISPLAY -u DISPLAY QT_QPA_PLATFORM="$platform" ${socket:+WAYLAND_DISPLAY=$socket} \
    ${display:+DISPLAY=$display} "$program" </dev/null >/dev/null 2>"$out/nodisplay.err" || status=$?
  message=$(cat "$out/nodisplay.err")
  echo "QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY='$socket' DISPLAY='$display': status $status, '$message'"
  [ "$status" -eq 1 ] || fail "without a compositor the exit status is $status"
  [ "$message" = "veliron: не удалось открыть дисплей ($expected)" ] || fail "unexpected message: $message"
done <<EOF
wayland|veliron-missing||WAYLAND_DISPLAY=veliron-missing в $XDG_RUNTIME_DIR
wayland|$XDG_RUNTIME_DIR/elsewhere||WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/elsewhere
wayland|||WAYLAND_DISPLAY не задан, по умолчанию wayland-0 в $XDG_RUNTIME_DIR
wayland;xcb|veliron-missing|:99999|WAYLAND_DISPLAY=veliron-missing в $XDG_RUNTIME_DIR; DISPLAY=:99999
EOF

export VELIRON_WESTON_CONTROL=$XDG_RUNTIME_DIR/control VELIRON_WESTON_REPLIES=$out/compositor.log
mkfifo "$VELIRON_WESTON_CONTROL"
: >"$VELIRON_WESTON_REPLIES"
# Weston 10 names its back-ends by their file, later ones by a word.
backend=headless
weston --help 2>&1 | grep -q 'headless-backend\.so' && backend=headless-backend.so
# The protocol scope is what each client asked the compositor for: the driver reads it.
start weston.out weston --backend="$backend" --width=1366 --height=768 --socket=veliron --no-config \
  --modules="$module" --logger-scopes=log,proto --log="$out/weston.log"
until_true "weston did not start" test -S "$XDG_RUNTIME_DIR/veliron"
grep -q 'Loading module.*veliron-weston-control' "$out/weston.log" || fail "weston did not load $module"
export WAYLAND_DISPLAY=veliron
unset DISPLAY

start_accessibility_bus

export QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$program"

start driver.log /usr/bin/python3 "$here/wayland_driver.py" "$app" "$out" "$VELIRON_WESTON_CONTROL" \
  "$VELIRON_WESTON_REPLIES" "$out/weston.log"
wait "${groups[-1]}" || { cat "$out/driver.log" >&2; fail "see $out/wayland-events.log and $out/weston.log"; }
cat "$out/driver.log"

# The driver had the compositor close the main window: the program ends by itself.
ends_well "$app" "after the compositor closed its window"
echo "wayland: ok, exit status 0"
