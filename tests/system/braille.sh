#!/usr/bin/env bash
# The built program under Orca with a braille display: brltty's TTY driver draws the display in a
# terminal of a private tmux server, one line of text over one line of braille cells, and the test
# reads that terminal back. Orca reaches brltty over BrlAPI on a socket of its own, and its speech
# goes to a file as in the screen-reader test. A typed count and a refused count must each show
# their whole announced line on the display, and Orca's notification history must keep it.
set -euo pipefail
program=${1:?usage: braille.sh PATH/TO/Kandorex}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
require_tools scripts/test.sh Xvfb xdotool orca speech-dispatcher brltty tmux
# shellcheck source=../../scripts/a11y-session.sh
. "$here/../../scripts/a11y-session.sh"
run_in_own_pid_namespace "$0" "$@"

# BrlAPI's local sockets all live in one folder of the machine; this one is named for this run.
brlapi_name="kandorex-$$"
x_session_cleanup() {
    stop_orca
    [ -s "$WORK/brltty.pid" ] && kill "$(cat "$WORK/brltty.pid")" 2>/dev/null
    display_terminal kill-server 2>/dev/null
    if [ -n "${KANDOREX_BRAILLE_LOG:-}" ]; then
        cp "$WORK/display.txt" "$KANDOREX_BRAILLE_LOG" 2>/dev/null
        cp "$WORK/orca-debug.log" "$KANDOREX_BRAILLE_LOG.orca-debug.log" 2>/dev/null
    fi
    return 0
}

start_x_session
start_accessibility_bus

# The display's terminal: a tmux pane wide enough that the driver's 40 cells fit on one line.
# tmux and brltty (6.7 at least) take the terminal's text for UTF-8 only in a UTF-8 locale.
display_terminal() { LC_ALL=C.UTF-8 tmux -S "$WORK/tmux" "$@"; }
display_terminal new-session -d -x 100 -y 5 'exec sleep infinity'
display_tty=$(display_terminal display-message -p '#{pane_tty}')
# brltty with no screen of its own to read and no speech: only BrlAPI clients write to it. Its
# settings and files are its own (no /etc/brltty.conf); as root it keeps the invoking user, who
# owns the terminal and $WORK.
mkdir -p "$WORK/brltty"
LC_ALL=C.UTF-8 brltty --no-daemon --standard-error --stay-privileged --configuration-file=/dev/null \
    --preferences-file="$WORK/brltty/preferences" --writable-directory="$WORK/brltty" \
    --updatable-directory="$WORK/brltty" --pid-file="$WORK/brltty.pid" \
    --screen-driver=no --speech-driver=no --braille-driver=tt --braille-device="$display_tty" \
    --braille-parameters=charset=UTF-8,locale=C.UTF-8 \
    --api-parameters="Auth=none,Host=:$brlapi_name" >"$WORK/brltty.log" 2>&1 &
if ! retry_for 100 test -S "/var/lib/BrlAPI/$brlapi_name"; then
    echo "FAIL: brltty did not open its BrlAPI socket" >&2
    cat "$WORK/brltty.log" >&2
    exit 1
fi
export BRLAPI_HOST=":$brlapi_name" BRLAPI_AUTH=none

# The line of text the display shows now (its first terminal line).
display_text() { display_terminal capture-pane -p -t 0 | head -n 1 | sed 's/ *$//'; }
# Keeps polling the display for up to 8 s, writing each new text it shows to $WORK/display.txt,
# until it shows $1 (a glob pattern: the result lines have no *, ? or [); prints the texts shown
# in the meantime.
failures=0
shown() { # expected name
    local expected=$1 name=$2 text last="" seen=() _
    for _ in $(seq 80); do
        text=$(display_text)
        if [ "$text" != "$last" ]; then
            seen+=("$text")
            printf '%s\n' "$text" >>"$WORK/display.txt"
            last=$text
        fi
        # shellcheck disable=SC2053 # a pattern on purpose
        [[ $text == $expected ]] && break
        sleep 0.1
    done
    # shellcheck disable=SC2053
    if [[ $last == $expected ]]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: the display never showed \"$expected\""
        failures=$((failures + 1))
    fi
    printf '    shown: "%s"\n' "${seen[@]}"
}

# Waits up to 5 s until the display has kept one text for a second.
display_settled() {
    local text last="" same=0 _
    for _ in $(seq 50); do
        text=$(display_text)
        if [ "$text" == "$last" ]; then
            same=$((same + 1))
            [ "$same" -ge 10 ] && return 0
        else
            same=0
            last=$text
        fi
        sleep 0.1
    done
}

# Orca binds no key to its last notification: Orca+N is given to it here, under its name in
# Orca 43 and in Orca 48 (each ignores the other's).
start_orca '"enableBraille": true' \
    '"repeatLastNotificationMessageHandler": [["n", "365", "256", "1"]],
     "present_last_notification": [["n", "365", "256", "1"]]'
wait_for_orca
if ! grep -q "BRAILLE: Connection established" "$WORK/orca-debug.log"; then
    echo "FAIL: Orca did not connect to brltty" >&2
    grep "BRAILLE" "$WORK/orca-debug.log" | head -n 20 >&2
    cat "$WORK/brltty.log" >&2
    exit 1
fi

open_program_window "$program"
# The focus is in the across box: the display shows its name first (and its count, once in
# Orca 43, twice in Orca 48).
shown "横向台数 2*combo box" "start: the across box on the display"

xdotool key --delay 150 Home shift+End 5
shown "总宽度10.16米×总高度3.05米=总面积30.97平方米" "typed 5 across: the new line on the display"
xdotool key --delay 150 Home shift+End 1 7
shown "横向台数 2, 总宽度4.06米×总高度3.05米=总面积12.39平方米" \
    "typed 17 across: the box's new count and the line on the display"

# Orca's notification history keeps the last line: away in the down box and back with Orca+N.
xdotool key --delay 150 Tab
shown "纵向台数 2*combo box" "Tab: the down box on the display"
# Orca may still follow the box's name with its text and caret ("2 $l"); Orca+N pressed before
# that would have its line replaced at once. Wait until the display keeps one text for a second.
display_settled
# Orca 48 follows it with how long ago it came ("0 seconds ago", cut at the display's end).
xdotool keydown Caps_Lock key --delay 150 n keyup Caps_Lock
shown "横向台数 2, 总宽度4.06米×总高度3.05米=总面积12.39平方米*" \
    "Orca+N: the last line again, from Orca's notification history"

if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "FAIL: the program kept running to the end"
    failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
    echo "braille: $failures failed"
    tail -n 20 "$WORK/program.log"
    exit 1
fi
echo "braille: all checks passed"
