#!/usr/bin/env bash
# The Windows program's size against its floor: Kandorex.exe and a bare static Qt window showing the
# same Chinese line (bench/BareWindow.cpp), both linked from the Qt the Windows command built with
# the same flags, each with the sections every archive put into it (from the linkers' maps); the
# release's zip and MSI when scripts/windows.sh has left them in dist/; and how long the Qt build
# took (recorded by scripts/windows/qt.sh). Run scripts/windows.sh first: it builds Qt once.
# Usage: bench/windows-size.sh [BUILD-DIR]   (default build-windows-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows-bench}
# shellcheck source=../scripts/windows/configure.sh
. "$root/scripts/windows/configure.sh"
kandorex_source_date_epoch "$root"

qt=$("$root/scripts/windows/qt.sh" | tail -n1)
kandorex_windows_configure "$root" "$build" "$qt" -DKANDOREX_BUILD_BENCH=ON -DBUILD_TESTING=OFF
cmake --build "$build" --target Kandorex bare_window >/dev/null

size() { stat -c %s "$1"; }
program=$(size "$build/Kandorex.exe") floor=$(size "$build/bare_window.exe")
echo "Qt: $qt"
printf '%-42s %10d bytes\n' "Kandorex.exe" "$program" \
    "floor: the bare window (bare_window.exe)" "$floor" \
    "the program above its floor" $((program - floor))
for file in "$root"/dist/Kandorex-*-windows-x64.zip "$root"/dist/Kandorex-*-x64.msi; do
    [ -f "$file" ] && printf '%-42s %10d bytes\n' "$(basename "$file")" "$(size "$file")"
done
if [ -f "$qt/build-seconds" ]; then
    seconds=$(cat "$qt/build-seconds")
    echo "Qt's Windows build took $((seconds / 60)) min $((seconds % 60)) s" \
        "on $(cat "$qt/build-cores" 2>/dev/null || echo '?') cores"
fi
echo
echo "Kandorex.exe, by archive:"
/usr/bin/python3 "$root/bench/map_sizes.py" "$build/Kandorex.map" --top 25
echo
echo "bare_window.exe, by archive:"
/usr/bin/python3 "$root/bench/map_sizes.py" "$build/bare_window.map" --top 12
