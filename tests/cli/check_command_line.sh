#!/usr/bin/env bash
# The command line, with no display at all (a window would fail with status 1):
# --help and --version print and end with 0, and with 1 where that cannot be written;
# anything unknown is refused with one line and status 2, an argument echoed cut short;
# Qt's own options pass, a display or platform that fails ends in one line and status 1;
# every line in the terminal's encoding. The manual page lists the options.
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

# An answer that cannot be written is a failure, said in one line, as the shell's own tools do.
for args in "--help" "-h" "--version" "-v"; do
  for output in closed full; do
    status=0
    if [ "$output" = closed ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args </dev/null >&- 2>"$out/stderr" || status=$?
      reason="вывод закрыт"
    else
      env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args </dev/null >/dev/full 2>"$out/stderr" || status=$?
      reason="на устройстве нет места"
    fi
    [ "$status" -eq 1 ] || fail "'$args' with a $output output: status $status, not 1"
    [ "$(cat "$out/stderr")" = "veliron: ответ не записан: $reason" ] ||
      fail "'$args' with a $output output said: $(cat "$out/stderr")"
    echo "'$args' with a $output output: status 1, $(cat "$out/stderr")"
  done
done

# An argument echoed back is cut to a readable length, the line still one.
for args in "$(printf 'x%.0s' $(seq 100000))" "--$(printf 'y%.0s' $(seq 100000))"; do
  run "$args"
  [ "$status" -eq 2 ] || fail "a ${#args}-character argument: status $status, not 2"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] && [ "$(wc -c <"$out/stderr")" -lt 400 ] ||
    fail "a ${#args}-character argument echoed in $(wc -c <"$out/stderr") bytes"
  echo "a ${#args}-character argument: status 2, $(cat "$out/stderr")"
done

# A display that cannot be opened, and a platform that does not exist: one line that
# names it, and status 1, not Qt's abort.
# ARGUMENTS|the line
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "veliron: $expected" ] ||
    fail "'$args': status $status, '$(cat "$out/stderr")'"
  echo "'$args': status 1, $(cat "$out/stderr")"
done <<'END'
-display :99999|не удалось открыть дисплей (-display :99999)
-platform xcb|не удалось открыть дисплей (DISPLAY не задан)
-platform nosuchplugin|платформа Qt «nosuchplugin» не найдена
END

# Every line in the terminal's own encoding, whichever the locale gives it.
# LOCALE|ARGUMENTS|STATUS|a line of what it prints, in UTF-8
while IFS='|' read -r locale args want line; do
  # shellcheck disable=SC2086
  LANG=$locale LC_ALL='' run $args
  [ "$status" -eq "$want" ] || fail "under $locale '$args': status $status, not $want"
  charset=$(LANG=$locale LC_ALL='' locale charmap)
  cat "$out/stdout" "$out/stderr" >"$out/printed"
  iconv -f "$charset" -t UTF-8 "$out/printed" >"$out/printed.utf8" || fail "under $locale '$args' wrote what is not $charset"
  grep -qxF -- "$line" "$out/printed.utf8" || fail "under $locale '$args' printed: $(cat "$out/printed.utf8")"
  echo "under $locale ($charset) '$args': status $status, $(grep -xF -- "$line" "$out/printed.utf8")"
done <<'END'
ru_RU.CP1251|--help|0|Велирон: гадание по Книге перемен на трех монетах. Открывает окно; всё остальное в нем и в его справке.
ru_RU.CP1251|foo|2|veliron: лишний аргумент «foo»: программа не открывает файлов и не принимает других аргументов
ru_RU.CP1251|-display :99999|1|veliron: не удалось открыть дисплей (-display :99999)
ru_RU.CP1251|-platform nosuchplugin|1|veliron: платформа Qt «nosuchplugin» не найдена
ru_RU.KOI8-R|--help|0|Велирон: гадание по Книге перемен на трех монетах. Открывает окно; всё остальное в нем и в его справке.
ru_RU.KOI8-R|foo|2|veliron: лишний аргумент <<foo>>: программа не открывает файлов и не принимает других аргументов
ru_RU.UTF-8|foo|2|veliron: лишний аргумент «foo»: программа не открывает файлов и не принимает других аргументов
END

MANWIDTH=80 man --warnings -l "$manpage" 2>"$out/man.err" >"$out/man.txt" </dev/null
[ -s "$out/man.err" ] && fail "the manual page has warnings: $(cat "$out/man.err")"
for option in "--help" "--version"; do
  grep -q -- "$option" "$out/man.txt" || fail "the manual page does not list $option"
done
echo "command line: ok"
