#!/usr/bin/env bash
# The start-up, memory, keystroke and calculation figures on another Debian release, in a root
# file system of it (debootstrap, with the build and test packages of scripts/deps.sh installed;
# valgrind too for the instruction counts). Run as root:
#   bench/in-root.sh ROOT [RUNS]
# The committed sources (HEAD) are built there in Release, in /root/kandorex-bench, and measured
# as bench/startup.sh, bench/callgrind.sh and the calculation benchmark measure them here. The
# script mounts /proc, /sys, /dev, /dev/pts and /dev/shm in the root, and on leaving unmounts
# those it mounted itself, and nothing else: another user of the same root keeps its own mounts.
# A root of one's own (cp -a --one-file-system) keeps the figures free of someone else's load
# inside it.
set -euo pipefail
root=$(realpath "${1:?usage: bench/in-root.sh ROOT [RUNS]}")
runs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "FAIL: chroot and mount need root" >&2; exit 1; }
[ -x "$root/usr/bin/cmake" ] || { echo "FAIL: no cmake in $root: not a build root" >&2; exit 1; }

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sys "$root/sys" && mounted+=("$root/sys")
for target in dev dev/pts dev/shm; do
    mount --bind "/$target" "$root/$target" && mounted+=("$root/$target")
done

work=/root/kandorex-bench
rm -rf "${root:?}$work"
mkdir -p "$root$work/src"
git -C "$repo" archive HEAD | tar -x -C "$root$work/src"

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG="${LANG:-C.UTF-8}" /bin/bash -c "cd $work && $*"
}
echo "== $(in_root 'cat /etc/os-release' | sed -n 's/^PRETTY_NAME=//p' | tr -d '"'), Qt" \
    "$(in_root "dpkg-query -W -f='\${Version}' qt6-base-dev")"
in_root "cmake -S src -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >configure.log 2>&1" ||
    { tail -n 30 "$root$work/configure.log" >&2; exit 1; }
targets="kandorex_window_startup bare_window_startup"
if grep -q "kandorex_bench is left out" "$root$work/configure.log"; then
    echo "SKIPPED: the calculation benchmark: no Google Benchmark in $root (libbenchmark-dev)"
else
    targets="$targets kandorex_bench"
fi
in_root "cmake --build build --target $targets -j2 >build.log 2>&1" ||
    { tail -n 30 "$root$work/build.log" >&2; exit 1; }
in_root "src/bench/startup.sh build $runs"
if in_root 'command -v valgrind' >/dev/null; then
    in_root "src/bench/callgrind.sh build 3"
else
    echo "SKIPPED: the instruction counts: no valgrind in $root (apt-get install valgrind there)"
fi
if [ -x "$root$work/build/bench/kandorex_bench" ]; then
    in_root "build/bench/kandorex_bench"
fi
