#!/usr/bin/env bash
# What can be measured honestly of the Windows program under wine: its size, and the peak memory
# of the wine process that runs it (VmHWM, the Linux process's peak resident set: wine's own
# libraries and its Windows DLLs included, so not what Windows would report as the program's
# peak working set). Start-up times under wine say nothing about Windows and are not taken.
# Usage: bench/wine.sh PATH/TO/Kandorex.exe [RUNS]   (scripts/windows.sh leaves it in dist/)
set -euo pipefail
program=$(realpath "${1:?usage: bench/wine.sh PATH/TO/Kandorex.exe [RUNS]}")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
require_tools scripts/windows.sh Xvfb xdotool wine wineserver
# shellcheck source=../scripts/wine.sh
. "$here/../scripts/wine.sh"
x_session_cleanup() { stop_wine_prefix; }
start_x_session
start_wine_prefix "$WORK/wine"

# The process is named after the program's file, cut to the kernel's 15 characters.
process_name=$(basename "$program")
process_name=${process_name:0:15}
echo "program size: $(stat -c %s "$program") bytes ($program)"
for _ in $(seq "$runs"); do
    wine "$program" >"$WORK/wine.log" 2>&1 &
    launcher=$!
    window=$(wait_for_window 60)
    [ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$WORK/wine.log" >&2; exit 1; }
    # The window is up and drawn; its peak is taken a moment later, before any input.
    sleep 1
    # The program's own process, in this prefix (others may run the program beside it).
    pid=""
    for candidate in $(pgrep -x "$process_name"); do
        if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            pid=$candidate
        fi
    done
    [ -n "$pid" ] || { echo "FAIL: no $process_name process of this prefix" >&2; exit 1; }
    sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" >>"$WORK/hwm"
    kill "$pid"
    wait "$launcher" 2>/dev/null || true
done
median=$(sort -n "$WORK/hwm" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
echo "peak memory of the wine process running it (VmHWM), median of $runs: $median KiB" \
    "(all runs: $(sort -n "$WORK/hwm" | tr '\n' ' '))"
