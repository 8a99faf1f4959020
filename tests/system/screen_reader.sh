#!/usr/bin/env bash
# The built program under a real screen reader: Debian's Orca over the accessibility bus in Xvfb,
# its speech going through speech-dispatcher into a file instead of a sound card. Real key events
# walk the window as a blind user would, and each step checks what Orca said: the boxes by name,
# a new result line after a typed count, a refused count heard back as 2, word by word through the
# result box, and the error report. Set KANDOREX_SPEECH_LOG=FILE to keep everything Orca said.
set -euo pipefail
program=${1:?usage: screen_reader.sh PATH/TO/Kandorex}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
require_tools scripts/test.sh Xvfb xdotool xclip orca speech-dispatcher
# shellcheck source=../../scripts/a11y-session.sh
. "$here/../../scripts/a11y-session.sh"
run_in_own_pid_namespace "$0" "$@"

x_session_cleanup() {
    stop_orca
    if [ -n "${KANDOREX_SPEECH_LOG:-}" ]; then
        cp "$WORK/speech-dispatcher.txt" "$KANDOREX_SPEECH_LOG" 2>/dev/null
        cp "$WORK/orca-debug.log" "$KANDOREX_SPEECH_LOG.orca-debug.log" 2>/dev/null
    fi
}

start_x_session
start_accessibility_bus
start_orca ""

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
# Every message speech-dispatcher has spoken so far, one a line.
spoken() { cat "$WORK/speech-dispatcher.txt" 2>/dev/null; }
spoken_count() { spoken | wc -l; }
# What was said after utterance number $1.
said_since() { spoken | tail -n +"$(($1 + 1))"; }
# Waits up to 8 s for Orca to say a line holding $2 after utterance number $1; prints the step.
heard() { # mark expected name
    local mark=$1 expected=$2 name=$3 _
    for _ in $(seq 80); do
        if said_since "$mark" | grep -qF -- "$expected"; then
            echo "PASS: $name"
            said_since "$mark" | sed 's/^/    said: /'
            return 0
        fi
        sleep 0.1
    done
    fail "$name: Orca never said \"$expected\""
    said_since "$mark" | sed 's/^/    said: /'
    return 0
}
# Fails when Orca said $2 other than once after utterance number $1: where the focus lands, in a
# box's text field, the box and the field both answer to the label's name, and a reader that named
# both would say it twice. Called once the step's text has been heard after the name.
named_once() { # mark name step
    local count
    count=$(said_since "$1" | grep -oF -- "$2" | wc -l)
    if [ "$count" -eq 1 ]; then
        echo "PASS: $3: \"$2\" said once"
    else
        fail "$3: Orca said \"$2\" $count times"
        said_since "$1" | sed 's/^/    said: /'
    fi
}
# Waits up to 8 s for Orca to say at least two pieces of $3 (not the whole of it) after its
# utterance number $1 (speech-dispatcher) or $2 (Orca's log): what moving through it by word
# reads. Both count: speech-dispatcher 0.12's generic module garbles messages sent as single
# characters, which Orca 48 uses for the character at the caret.
pieces_of() { # text
    sed 's/ *$//' | while IFS= read -r said; do
        if [ -n "$said" ] && [ "$said" != "$1" ] && [[ "$1" == *"$said"* ]]; then
            echo "$said"
        fi
    done | wc -l
}
heard_pieces() { # mark orca-mark text name
    local mark=$1 orca_mark=$2 text=$3 name=$4 spoken_pieces=0 sent_pieces=0 _
    for _ in $(seq 80); do
        spoken_pieces=$(said_since "$mark" | pieces_of "$text")
        sent_pieces=$(orca_said | tail -n +"$((orca_mark + 1))" | pieces_of "$text")
        [ "$spoken_pieces" -ge 2 ] || [ "$sent_pieces" -ge 2 ] && break
        sleep 0.1
    done
    if [ "$spoken_pieces" -ge 2 ] || [ "$sent_pieces" -ge 2 ]; then
        echo "PASS: $name"
    else
        fail "$name: Orca read $spoken_pieces pieces of the line ($sent_pieces sent), not 2 or more"
    fi
    said_since "$mark" | sed 's/^/    said: /'
}
# Waits up to 8 s for Orca to say $2 after utterance number $1, and $3 in the same utterance or
# the next: a box's name and what is read with it when it gets the focus.
heard_with() { # mark name expected step
    local mark=$1 name=$2 expected=$3 step=$4 _
    for _ in $(seq 80); do
        if said_since "$mark" | grep -A1 -F -- "$name" | grep -qF -- "$expected"; then
            echo "PASS: $step"
            said_since "$mark" | sed 's/^/    said: /'
            return 0
        fi
        sleep 0.1
    done
    fail "$step: Orca never said \"$expected\" with \"$name\""
    said_since "$mark" | sed 's/^/    said: /'
}
# Everything Orca has sent to speech, from its debug log (written out line by line).
orca_said() {
    sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p; s/^.*SPEECH OUTPUT: '\(.*\)'$/\1/p" \
        "$WORK/orca-debug.log" 2>/dev/null
}
# As heard, but also passes when Orca sent $3 to speech after its utterance number $2.
heard_or_sent() { # mark orca-mark expected name
    local mark=$1 orca_mark=$2 expected=$3 name=$4 _
    for _ in $(seq 80); do
        if said_since "$mark" | grep -qF -- "$expected"; then
            echo "PASS: $name"
            said_since "$mark" | sed 's/^/    said: /'
            return 0
        fi
        if orca_said | tail -n +"$((orca_mark + 1))" | grep -qF -- "$expected"; then
            echo "PASS: $name (sent to speech, cut short by a key event)"
            said_since "$mark" | sed 's/^/    said: /'
            return 0
        fi
        sleep 0.1
    done
    fail "$name: Orca never said \"$expected\""
    said_since "$mark" | sed 's/^/    said: /'
    orca_said | tail -n +"$((orca_mark + 1))" | sed 's/^/    sent: /'
}
keys() { xdotool key --delay 150 "$@"; }

wait_for_orca

mark=$(spoken_count)
open_program_window "$program"
heard_with "$mark" "横向台数" "2" "start: focus in the across box"

# Tab through the boxes: down, result (its whole line), model, and back across; each named once.
previous=$mark
mark=$(spoken_count)
named_once "$previous" "横向台数" "start"
keys Tab
heard_with "$mark" "纵向台数" "2" "Tab: the down box"
previous=$mark
mark=$(spoken_count)
named_once "$previous" "纵向台数" "Tab: the down box"
keys Tab
heard_with "$mark" "计算结果" "总宽度4.06米×总高度3.05米=总面积12.39平方米" \
    "Tab: the result box is read by name with its whole line"
previous=$mark
mark=$(spoken_count)
named_once "$previous" "计算结果" "Tab: the result box"
keys Tab
heard_with "$mark" "选择拼接单元" "DLP100 英寸背投拼接" "Tab: the model box"
previous=$mark
mark=$(spoken_count)
named_once "$previous" "选择拼接单元" "Tab: the model box"
keys Tab
heard "$mark" "横向台数" "Tab: back to the across box"

# A typed count is answered with the new line, focus staying in the box.
keys Home shift+End
mark=$(spoken_count)
keys 5
heard "$mark" "总宽度10.16米×总高度3.05米=总面积30.97平方米" "typed 5 across: the new line"
# 17 is refused and goes back to 2: the box's new text and the line are heard.
keys Home shift+End
mark=$(spoken_count)
keys 1 7
heard "$mark" "横向台数 2" "typed 17 across: heard back as 2"
heard "$mark" "总宽度4.06米×总高度3.05米=总面积12.39平方米" "typed 17 across: the line for 2"

# Word by word through the result box, both ways. The caret moves as the line edit moves it;
# Orca reads the word at the caret, then each stretch the caret passes: pieces of the line.
line="总宽度4.06米×总高度3.05米=总面积12.39平方米"
keys Tab Tab
mark=$(spoken_count)
orca_mark=$(orca_said | wc -l)
keys Home ctrl+Right ctrl+Right ctrl+Right ctrl+Right
heard_pieces "$mark" "$orca_mark" "$line" "Ctrl+Right through the result box"
mark=$(spoken_count)
orca_mark=$(orca_said | wc -l)
keys End ctrl+Left ctrl+Left ctrl+Left ctrl+Left
heard_pieces "$mark" "$orca_mark" "$line" "Ctrl+Left back from the end of the result box"
mark=$(spoken_count)
keys shift+Tab shift+Tab
heard "$mark" "横向台数" "after the words, Shift+Tab back to the across box"

# A pasted bad count raises the error report, which is read out.
printf 'abc' | xclip -i -selection clipboard
keys Home shift+End
mark=$(spoken_count)
# Orca may start reading the report before the focus below is handed over, so what it sends to
# speech is counted from before the paste.
orca_mark=$(orca_said | wc -l)
keys shift+Insert
# There is no window manager to give the report the focus: it is given as one would.
report=$(wait_for_viewable_window '^Kandorex$' 10)
if [ -n "$report" ]; then
    timeout 5 xdotool windowfocus --sync "$report" 2>/dev/null || true
    # Orca may stop speaking it at once: the toolkit holds the paste's keys until Orca has seen
    # them, and with Orca 48 they can come after the report's reading and interrupt it (the
    # report is then cut short for a listener too). What Orca sent to speech counts here.
    heard_or_sent "$mark" "$orca_mark" "'abc' is not a valid integer value." \
        "pasted abc: the error report is read"
    keys Return
else
    fail "pasted abc: no error report appeared"
fi

if ! kill -0 "$orca_pid" 2>/dev/null; then
    fail "Orca kept running to the end"
fi
if ! kill -0 "$program_pid" 2>/dev/null; then
    fail "the program kept running to the end"
fi

if [ "$failures" -ne 0 ]; then
    echo "screen reader: $failures failed"
    tail -n 20 "$WORK/program.log"
    exit 1
fi
echo "screen reader: all checks passed"
