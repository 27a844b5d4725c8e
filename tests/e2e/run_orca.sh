#!/usr/bin/env bash
# The program heard through Orca itself, at Orca's default settings: Orca speaks
# through speech-dispatcher, whose output module writes each utterance to a file
# instead of a sound device, while the keyboard presses through a divination and
# the help. Orca, speech-dispatcher and their settings live in a home of their own.
#
#   run_orca.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "orca: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/session.sh
source "$here/session.sh"
start_x_desktop 1280x1024
start_accessibility_bus
home=$(mktemp -d)
trap 'cleanup; rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/speechd/modules"
chmod 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache
# Speech-dispatcher opens a sound output even for a module that plays nothing: libao's null one.
echo default_driver=null >"$home/.libao"
spoken=$out/spoken.txt
: >"$spoken"
cat >"$home/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$out"
AudioOutputMethod "libao"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "ru"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
EOF
# One record per utterance, whole: a record separator, the time, a tab, the text.
cat >"$home/speechd/modules/file.conf" <<EOF
GenericExecuteSynth "printf '\\\\036%s\\\\t%s\\\\n' \"\\\$(date +%s.%N)\" \'\$DATA\' >> $spoken"
GenericMaxChunkLength 1000000
GenericDelimiters "~"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "ru"
GenericPunctNone " "
GenericPunctSome " "
GenericPunctMost " "
GenericPunctAll " "
EOF
export SPEECHD_ADDRESS=unix_socket:$home/run/speechd.sock
start speechd.log speech-dispatcher --run-single --timeout 0 --config-dir "$home/speechd" \
  --communication-method unix_socket --socket-path "$home/run/speechd.sock" --pid-file "$home/run/speechd.pid"
until_true "speech-dispatcher did not start" test -S "$home/run/speechd.sock"

export LANG=ru_RU.UTF-8 LANGUAGE=ru
start orca.log orca --user-prefs "$home/orca" --debug-file "$out/orca-debug.txt"
# Orca says it has started once it listens.
for _ in $(seq 300); do [ -s "$spoken" ] && break; sleep 0.1; done
[ -s "$spoken" ] || fail "Orca said nothing in 30 s; see $out/orca.log and $out/orca-debug.txt"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
main_window
start listener.log /usr/bin/python3 "$here/orca_listener.py" "$main" "$spoken" "$(cd "$here/../.." && pwd)" "$out"
wait "${groups[-1]}" || { cat "$out/listener.log" >&2; fail "Orca said less than it should; see $out/spoken.txt"; }
cat "$out/listener.log"

# The mouse ends it: a key still waiting for the screen reader's answer when the
# program ends is a copy Qt never frees.
xdotool mousemove --window "$main" 341 268 click 1
ends_well "$app" "after Выход"
echo "orca: ok, exit status 0"
