#!/usr/bin/env bash
# The command line, with no display at all (a window would fail with status 1):
# --help and --version print and end with 0, anything unknown is refused with one
# line and status 2, Qt's own options pass; the manual page lists the options.
#
#   check_command_line.sh PROGRAM VERSION MANPAGE OUTDIR
set -euo pipefail
program=$1
version=$2
manpage=$3
out=$4
mkdir -p "$out"
fail() { echo "command line: $*" >&2; exit 1; }
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"

# run ARGUMENTS...: sets status, and leaves the output in $out/stdout and $out/stderr.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" </dev/null >"$out/stdout" 2>"$out/stderr" ||
    status=$?
}

for args in "--help" "-h" "-platform offscreen --help" "--style=Fusion -h"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 0 ] || fail "'$args': status $status: $(cat "$out/stderr")"
  [ -s "$out/stderr" ] && fail "'$args' wrote to stderr: $(cat "$out/stderr")"
  for option in "-h, --help" "-v, --version"; do
    grep -qF -- "$option" "$out/stdout" || fail "'$args' does not list $option: $(cat "$out/stdout")"
  done
done
echo "--help:"
cat "$out/stdout"

for args in "--version" "-v"; do
  run $args
  [ "$status" -eq 0 ] || fail "'$args': status $status"
  [ "$(cat "$out/stdout")" = "veliron $version" ] || fail "'$args' printed '$(cat "$out/stdout")'"
done
echo "--version: $(cat "$out/stdout")"

for args in "--bogus" "-bogus" "-x" "foo" "-platform" "--help=yes"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ -s "$out/stdout" ] && fail "'$args' wrote to stdout: $(cat "$out/stdout")"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "'$args': not one line: $(cat "$out/stderr")"
  grep -q '^veliron: ' "$out/stderr" || fail "'$args': $(cat "$out/stderr")"
  echo "'$args': status 2, $(cat "$out/stderr")"
done

MANWIDTH=80 man --warnings -l "$manpage" 2>"$out/man.err" >"$out/man.txt" </dev/null
[ -s "$out/man.err" ] && fail "the manual page has warnings: $(cat "$out/man.err")"
for option in "--help" "--version"; do
  grep -q -- "$option" "$out/man.txt" || fail "the manual page does not list $option"
done
echo "command line: ok"
