#!/usr/bin/env bash
# Takes the README's picture of the real window: the built program under Xvfb, grabbed with xwd
# and cropped to the window by ImageMagick. Usage: scripts/screenshot.sh [BUILD_DIR] [OUT.png]
# A build folder that holds Kandorex.exe (build-windows) is shown under wine, in a fresh prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/window.png}
# shellcheck source=deps.sh
. "$root/scripts/deps.sh"
kandorex_ensure_packages xvfb x11-apps x11-utils xdotool imagemagick

# shellcheck source=xvfb.sh
. "$root/scripts/xvfb.sh"
start_x_session

if [ -f "$build/Kandorex.exe" ]; then
    # shellcheck source=wine.sh
    . "$root/scripts/wine.sh"
    x_session_cleanup() { stop_wine_prefix; }
    start_wine_prefix "$WORK/wine"
    wine "$build/Kandorex.exe" &
    X_SESSION_PIDS+=($!)
    window=$(wait_for_window 60)
else
    "$build/Kandorex" &
    X_SESSION_PIDS+=($!)
    window=$(wait_for_window)
fi
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
sleep 0.5
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
mkdir -p "$(dirname "$out")"
xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$out"
echo "wrote $out ($geometry)"
