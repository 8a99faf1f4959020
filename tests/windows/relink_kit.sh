#!/usr/bin/env bash
# The relink kit of the release does what it is for: unpacked in a folder of its own and linked by
# its link.sh against the Qt of the Windows command's cache, it gives the program this build made,
# byte for byte (and so the released one, which is that program unless it was signed).
#
#   tests/windows/relink_kit.sh QT DIST EXE VERSION
#
# Exit status 77 (skipped) when DIST has no relink kit, as when ctest runs without
# scripts/windows.sh.
set -euo pipefail
usage="usage: relink_kit.sh QT DIST EXE VERSION"
qt=$(realpath "${1:?$usage}")
dist=$(realpath -m "${2:?$usage}")
built=$(realpath "${3:?$usage}")
version=${4:?$usage}
kit="$dist/Kandorex-$version-windows-x64-relink-kit.zip"
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
require_tools scripts/windows.sh unzip cmp sha256sum x86_64-w64-mingw32-g++-posix
if [ ! -f "$kit" ]; then
    echo "SKIPPED: no $kit; scripts/windows.sh writes the release before it runs the tests"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unzip -q "$kit" -d "$work"
link=$(find "$work" -name link.sh | head -n1)
[ -n "$link" ] || { echo "FAIL: the kit has no link.sh" >&2; exit 1; }
echo "+ sh $link $qt"
sh "$link" "$qt"
relinked="$(dirname "$link")/build/Kandorex.exe"
echo "relinked: $(sha256sum "$relinked" | cut -c1-64)"
echo "built:    $(sha256sum "$built" | cut -c1-64)"
if cmp "$relinked" "$built"; then
    echo "PASS: the kit links the program this build made, byte for byte"
else
    echo "FAIL: the kit's link gives another program than the build's"
    exit 1
fi
