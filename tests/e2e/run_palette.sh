#!/usr/bin/env bash
# The real program under Xvfb with a desktop's dark palette, qt6ct's "darker" scheme:
# every text stands out from what lies behind it and the pictures lie on the window's
# colour. Then the scheme changes to "airy", whose text ground is not its window colour,
# while the help window is open, as qt6ct passes a change on, and both windows follow.
# The program ends by its own Выход, with status 0.
#
#   run_palette.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "palette: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/session.sh
source "$here/session.sh"
# Xvfb alone, no window manager.
start_x_server 1280x1024

# qt6ct's settings of our own; it watches their folder and applies a change at once.
config=$out/config
mkdir -p "$config/qt6ct"
scheme() {
  printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/%s.conf\nstyle=Fusion\n' "$1" \
    >"$config/qt6ct/qt6ct.conf.new"
  mv "$config/qt6ct/qt6ct.conf.new" "$config/qt6ct/qt6ct.conf"
}
scheme darker

export QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$config
start_program "$program"
main_window

press() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.2; }
presses() { for _ in $(seq "$1"); do press "$main" 341 204; done; }

# check NAME WINDOW COLOUR CHECK...: the window's picture once a blank part of it shows
# COLOUR (the paint has come), measured by palette_check.py.
check() {
  local name=$1 win=$2 colour=$3 blank="ground:blank:300,292,60,20"
  shift 3
  [ "$win" = "$main" ] || blank="ground:blank:20,600,200,20"
  for _ in $(seq 50); do
    import -window "$win" "$out/$name.png"
    /usr/bin/python3 "$here/palette_check.py" "$out/$name.png" "$colour" "$blank" >/dev/null 2>&1 && break
    sleep 0.2
  done
  echo "$name:"
  /usr/bin/python3 "$here/palette_check.py" "$out/$name.png" "$colour" "$blank" "$@" | sed 's/^/  /'
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "$name: see above"
}
buttons="button:button1:308,196,67,17 button:button3:308,228,67,17 button:button2:308,260,67,17"
pictures() {
  local checks=()
  for x in 8 104 200; do
    checks+=("ground:coin-$x-top:$x,188,92,1" "ground:coin-$x-bottom:$x,279,92,1"
      "ground:coin-$x-left:$x,188,1,92" "ground:coin-$x-right:$((x + 91)),188,1,92")
  done
  for y in 48 64 80 112 128 144; do checks+=("bar:bar-$y:32,$y,20,15" "ground:above-bar-$y:32,$y,80,3"); done
  for x in 36 132 228; do checks+=("text:caption-$x:$x,168,50,13"); done
  echo "${checks[@]}"
}
help_open() {
  press "$main" 341 236
  help=$(xdotool search --sync --onlyvisible --name '^"Велирон"$' | head -n 1)
}
help_check() { check "$1" "$help" "$2" text:help-text:10,5,370,550 button:help-exit:316,572,67,17; }
help_close() {
  press "$help" 349 580
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^"Велирон"$' >/dev/null 2>&1 || break; sleep 0.1; done
}

dark='#222020'
airy='#ffffff'
# shellcheck disable=SC2086
check dark-start "$main" "$dark" text:instructions:8,16,370,160 $buttons
presses 6
# shellcheck disable=SC2046,SC2086
check dark-tossed "$main" "$dark" $(pictures) $buttons
presses 1
check dark-reading "$main" "$dark" text:reading:8,16,370,150
help_open
help_check dark-help "$dark"

# the change while the help window is open over the main window
scheme airy
help_check airy-help "$airy"
help_close
check airy-reading "$main" "$airy" text:reading:8,16,370,150
presses 1
check airy-instructions "$main" "$airy" text:instructions:8,16,370,160
presses 6
# shellcheck disable=SC2046,SC2086
check airy-tossed "$main" "$airy" $(pictures) $buttons

press "$main" 341 268
ends_well "$app" "after Выход"
echo "palette: ok, exit status 0"
