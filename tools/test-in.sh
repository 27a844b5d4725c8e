#!/usr/bin/env bash
# Runs the README's test command on another Debian suite, in a fresh chroot:
#
#   tools/test-in.sh SUITE [COMMIT]   SUITE: bookworm, trixie or sid; COMMIT: HEAD by default
#
# VELIRON_TEST_IN_COMMAND=bench runs `bash tools/bench.sh` there instead, in the same
# namespaces, with the BENCH_* variables passed in; its figures go to standard output.
#
# The chroot comes from mmdebstrap, from the registry this machine's apt uses, with the
# test set installed by the commit's own tools/install-deps.sh run inside it (package
# names differ between suites); it is kept as a tarball under /var/cache/veliron-test-in,
# named by suite and that script and made again after a week. Each run unpacks it afresh,
# clones the commit into /root/veliron and runs `bash tools/test.sh` there, in namespaces
# of its own: the mounts vanish with the run, every process in it ends when it ends, and
# its network is loopback only. ctest's logs, and what the end-to-end tests kept,
# are copied to build/test-in/SUITE/.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$0" "$@"; fi
suite=${1:-}
case "$suite" in
  bookworm | trixie | sid) ;;
  *) echo "usage: test-in.sh bookworm|trixie|sid [COMMIT]" >&2; exit 2 ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse --verify "${2:-HEAD}^{commit}")
say() { echo "test-in $suite: $*"; }
command=${VELIRON_TEST_IN_COMMAND:-test}
case "$command" in
  test | bench) ;;
  *) echo "test-in: VELIRON_TEST_IN_COMMAND is test or bench, not '$command'" >&2; exit 2 ;;
esac

bash "$repo/tools/install-deps.sh" suites

# The registry of the host's own suite, as apt reads it from its sources.
host_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
  awk -v s="$host_suite" '$1 == s { print $2; exit }')
[ -n "$mirror" ] || { echo "test-in: no apt source for $host_suite" >&2; exit 1; }

options=()
# Unstable's Release file may be past its Valid-Until on a mirror that lags.
[ "$suite" = sid ] && options+=(--aptopt='Acquire::Check-Valid-Until "false"')
cache=/var/cache/veliron-test-in
setup=$(git -C "$repo" show "$commit:tools/install-deps.sh")
key=$(printf '%s\n' "$suite" "$mirror" "${options[@]}" "$setup" | sha256sum | cut -c1-16)
tarball=$cache/$suite-$key.tar.zst

work=$(mktemp -d /var/tmp/veliron-test-in.XXXXXX)
pid=
cleanup() {
  # Killing unshare kills its child, the namespace's first process, and with it every other.
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  # The mounts lived in the run's own namespace; never delete through one all the same.
  if findmnt -rn -o TARGET | grep -q "^$work"; then
    echo "test-in: still mounted under $work, left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# In the background and waited for, so that a signal reaches the trap at once; and
# killed with this script, should it be killed past any trap.
isolated() {
  setpriv --pdeathsig KILL -- unshare --mount --pid --fork --kill-child "$@" &
  pid=$!
  local status=0
  wait "$pid" || status=$?
  pid=
  return "$status"
}

mkdir -p "$cache"
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
  say "making the chroot from $mirror"
  started=$SECONDS
  printf '%s\n' "$setup" >"$work/install-deps.sh"
  # git, which a user cloning has; then the test set as the README's test command installs it.
  TMPDIR=$work isolated -- mmdebstrap --mode=root --variant=apt --components=main --include=git "${options[@]}" \
    --customize-hook="upload $work/install-deps.sh /tmp/install-deps.sh" \
    --customize-hook='chroot "$1" bash /tmp/install-deps.sh test' \
    --customize-hook='rm "$1/tmp/install-deps.sh"' \
    --customize-hook='tr -d - </proc/sys/kernel/random/uuid >"$1/etc/machine-id"' \
    "$suite" "$work/new.tar.zst" "$mirror" >"$work/mmdebstrap.log" 2>&1 ||
    { tail -n 40 "$work/mmdebstrap.log" >&2; echo "test-in: mmdebstrap failed" >&2; exit 1; }
  rm -f "$cache/$suite"-*.tar.zst
  mv "$work/new.tar.zst" "$tarball"
  say "chroot made in $((SECONDS - started)) s, $(du -h "$tarball" | cut -f1)"
fi

root=$work/root
mkdir "$root"
tar --zstd -xpf "$tarball" --numeric-owner -C "$root"
git clone -q --no-checkout "$repo" "$root/root/veliron"
git -C "$root/root/veliron" checkout -q --detach "$commit"
say "commit $(git -C "$repo" log -1 --format='%h %s' "$commit")"

# Inside the namespaces: loopback up, the kernel's file systems and a private /dev
# and /tmp mounted, then the test command as a user would type it.
inside='
set -e
r=$1
ip link set lo up
mount -t proc proc "$r/proc"
mount -t sysfs -o ro sysfs "$r/sys"
mount -t tmpfs -o mode=755 tmpfs "$r/dev"
for d in null zero full random urandom tty; do touch "$r/dev/$d"; mount --bind "/dev/$d" "$r/dev/$d"; done
mkdir "$r/dev/pts" "$r/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$r/dev/pts"
mount -t tmpfs tmpfs "$r/dev/shm"
ln -s pts/ptmx "$r/dev/ptmx"
ln -s /proc/self/fd "$r/dev/fd"
for i in 0 1 2; do ln -s "/proc/self/fd/$i" "$r/dev/$(echo stdin stdout stderr | cut -d" " -f$((i + 1)))"; done
mount -t tmpfs tmpfs "$r/tmp"
bench=()
for v in BENCH_RUNS BENCH_IDLE_RUNS BENCH_ROUNDS BENCH_REPETITIONS BENCH_WRITE_README; do
  [ -z "$(printenv "$v")" ] || bench+=("$v=$(printenv "$v")")
done
chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI="${CI:-}" VELIRON_TEST_EXCLUDE="${VELIRON_TEST_EXCLUDE:-}" \
  "${bench[@]}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "cd /root/veliron && bash tools/$2.sh" </dev/null
'
started=$SECONDS
status=0
isolated --net -- bash -c "$inside" bash "$root" "$command" || status=$?
logs=$repo/build/test-in/$suite
rm -rf "$logs"
mkdir -p "$logs"
cp -r "$root/root/veliron/build/test/Testing/Temporary/." "$logs/" 2>/dev/null || true
# What the end-to-end tests kept (their programs' and services' logs, Orca's own among them).
for kept in e2e e2e-desktop e2e-palette atspi orca wayland; do
  [ -d "$root/root/veliron/build/test/tests/$kept" ] && cp -r "$root/root/veliron/build/test/tests/$kept" "$logs/" 2>/dev/null || true
done
say "$([ "$status" -eq 0 ] && echo passed || echo "FAILED with status $status") in $((SECONDS - started)) s; logs in build/test-in/$suite"
exit "$status"
