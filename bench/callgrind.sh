#!/usr/bin/env bash
# Instructions to the first frame, counted by callgrind, of the real window and of the bare Qt
# window (the floor), under Xvfb. Counts do not drift with the machine's load as times do, so they
# say where start-up goes. The probe writes out the profile so far at the first frame; only that
# profile is counted. Prints the median of RUNS runs each, then, from the window's median run,
# what the program's own start-up steps cost with everything they call (the steps of main and of
# the window's constructor). Usage: bench/callgrind.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: bench/callgrind.sh BUILD_DIR [RUNS]}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
for tool in valgrind callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (apt-get install valgrind)" >&2; exit 1; }
done
start_x_session

count() { # program, output file prefix: prints the instructions to the first frame
    local program=$1 out=$2
    valgrind --tool=callgrind --callgrind-out-file="$out" "$program" "$(date +%s%N)" \
        >/dev/null 2>"$out.log"
    if [ ! -s "$out.1" ]; then
        echo "FAIL: $program under callgrind wrote no first-frame profile (was the build made" \
            "without valgrind's headers? then the probe cannot mark the first frame)" >&2
        cat "$out.log" >&2
        return 1
    fi
    sed -n 's/^totals: //p' "$out.1"
}

median_run() { # program, name: prints "instructions file" of the median run
    local program=$1 name=$2 i
    for i in $(seq "$runs"); do
        echo "$(count "$program" "$WORK/$name.$i") $WORK/$name.$i.1"
    done | sort -n | awk '{line[NR]=$0} END {print line[int((NR+1)/2)]}'
}

own_thread() { # program, output file prefix: the instructions of the program's own thread alone
    local program=$1 out=$2
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out" "$program" \
        "$(date +%s%N)" >/dev/null 2>"$out.log"
    sed -n 's/^totals: //p' "$out.1-01"
}

ratio() { awk "BEGIN {printf \"%.2f\", $1 / $2}"; }

read -r window window_file < <(median_run "$build/bench/kandorex_window_startup" window)
read -r bare _ < <(median_run "$build/bench/bare_window_startup" bare)
echo "runs each: $runs (medians)"
echo "instructions to the first frame, all threads: window $window, bare floor $bare," \
    "difference $((window - bare)), ratio $(ratio "$window" "$bare")"
# Work on other threads goes on beside the program's own thread, which draws the first frame.
window_own=$(own_thread "$build/bench/kandorex_window_startup" "$WORK/window-own")
bare_own=$(own_thread "$build/bench/bare_window_startup" "$WORK/bare-own")
echo "instructions to the first frame, the program's own thread (one run each): window" \
    "$window_own, bare floor $bare_own, difference $((window_own - bare_own)), ratio" \
    "$(ratio "$window_own" "$bare_own")"

# The callees of main and of the window's constructor, with their inclusive counts. The first
# step that needs a font pays for reading the font configuration (fontconfig, some 28 million
# instructions), which the bare window pays at its first paint.
echo "inclusive counts of the window's start-up steps (from its median run):"
callgrind_annotate --inclusive=yes --tree=calling --threshold=100 "$window_file" 2>/dev/null |
    awk '
        /^$/ { block = "" }
        /\*  .*:main \[/ { block = "main"; next }
        /\*  .*:TFormMain::TFormMain\(/ { block = "window constructor"; next }
        block != "" && />   / {
            n = $1; gsub(",", "", n)
            name = $0; sub(/^.*>   [^:]*:/, "", name); sub(/ \[.*$/, "", name)
            if (n + 0 >= 10000) printf "  %-20s %12d  %s\n", block, n, name
        }'
