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
# Orca will not start while another process named orca runs for the same user, which it
# looks for in /proc. So the test runs in a process namespace of its own, with a /proc of its
# own that shows this test's processes only; root makes one, anyone else through a user
# namespace where the system allows them. /proc is made private before a new one covers it,
# so that the cover stays in the namespace (a chroot's / cannot be: it is no mount point).
if [ -z "${VELIRON_ORCA_ALONE:-}" ]; then
  export VELIRON_ORCA_ALONE=1
  as=()
  [ "$(id -u)" -eq 0 ] || as=(--user --map-root-user)
  own_proc='mount --make-private /proc && mount -t proc proc /proc && exec "$@"'
  if unshare "${as[@]}" --pid --fork --mount --propagation unchanged sh -c "$own_proc" sh true 2>/dev/null; then
    exec unshare "${as[@]}" --pid --fork --mount --propagation unchanged --kill-child \
      sh -c "$own_proc" sh bash "$0" "$@"
  fi
  echo "orca: no process namespace to be had here: another Orca of this user would keep this one from starting" >&2
fi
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
# Its preferences in a folder of the test's own: Orca 43 and 48 keep them in $XDG_DATA_HOME/orca
# unless --user-prefs says otherwise, Orca 51 takes no --user-prefs and keeps in that folder what
# is not in GSettings, which here lives in memory: every Orca at its defaults.
export GSETTINGS_BACKEND=memory
start orca.log orca --debug-file "$out/orca-debug.txt"
orca=$!
# Orca says it has started once it listens.
for _ in $(seq 300); do
  [ -s "$spoken" ] && break
  if ! kill -0 "$orca" 2>/dev/null; then
    others=$(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')
    [ -z "$others" ] || fail "Orca refused to start: another Orca runs for this user (process ${others% }); it said: $(cat "$out/orca.log")"
    fail "Orca ended at start-up without a word; see $out/orca.log and $out/orca-debug.txt"
  fi
  sleep 0.1
done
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
