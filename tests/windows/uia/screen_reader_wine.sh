#!/usr/bin/env bash
# What a Windows screen reader is told by the Windows program, Kandorex.exe, driven with real keys
# under wine on a real X server. Wine's own UI Automation library tells the program that nobody
# listens, so the prefix gets a stand-in (uiautomationcore.c) that says a client listens and writes
# down each event the program raises, with what a reader would learn by asking back: the sender's
# name, control type and value, a notification's text. A small client (uia_client.c) asks the
# window for its UI Automation root as a reader does on meeting it; only then does the program
# raise anything.
#
# Checked: nothing is announced at start-up; the tree shows the link line as a link; a typed, a
# refused, a pasted count and a picked model each end with the new result line as the last
# notification of the keystroke, said once and by the window; the focus names every box; a pasted
# bad count brings the error report, whose text a reader reaches, and no result line.
#
# Each step prints the log's lines for it: record, detail, text, sender's control type, name and
# value, extra (tab-separated in the log, " | " here).
set -euo pipefail
usage="usage: screen_reader_wine.sh PATH/TO/Kandorex.exe PATH/TO/uiautomationcore.dll PATH/TO/uia_client.exe"
program=${1:?$usage}
stand_in=${2:?$usage}
client=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../../scripts/xvfb.sh
. "$here/../../../scripts/xvfb.sh"
require_tools scripts/windows.sh Xvfb xdotool xclip xwininfo wine wineserver
# shellcheck source=../../../scripts/wine.sh
. "$here/../../../scripts/wine.sh"
# shellcheck source=../../system/e2e_checks.sh
. "$here/../../system/e2e_checks.sh"

caption="Kandorex-1.2 拼接电视墙  面积计算器"
link_text="www.kandorex.example   Kandorex 专业拼接电视墙制造商"
line_2x2="总宽度4.06米×总高度3.05米=总面积12.39平方米"
line_5_across="总宽度10.16米×总高度3.05米=总面积30.97平方米"
line_1_across="总宽度2.03米×总高度3.05米=总面积6.19平方米"
line_7_across="总宽度14.22米×总高度3.05米=总面积43.35平方米"
line_lcd30_2x2="总宽度1.33米×总高度0.81米=总面积1.07平方米"
bad_count_report="'abc' is not a valid integer value."

passed=0 failed=0
step="start-up"
step_start=0
step_shown=no

log_size() { stat -c %s "$log" 2>/dev/null || echo 0; }
# The log's lines since the current step began.
step_lines() { tail -c +"$((step_start + 1))" "$log" 2>/dev/null || true; }
show_step() { step_lines | sed 's/\t/ | /g; s/^/    /'; }
records() { step_lines | awk -F'\t' -v r="$1" '$1 == r'; }
notification_texts() { records notification | cut -f3; }
notifications_with() { notification_texts | grep -cF -- "$1" || true; }
last_notification() { notification_texts | tail -n1; }
# By its name: Qt 6.8 leaves the window's control type to the system, which the stand-in is not.
last_notification_sender() { records notification | tail -n1 | cut -f5; }
focus_events() { records event | awk -F'\t' '$2 == "focus changed"'; }
last_focus_name() { focus_events | tail -n1 | cut -f5; }

has_notification() { notification_texts | grep -qxF -- "$1"; }
has_focus_event() { [ -n "$(focus_events)" ]; }
has_record() { [ -n "$(records "$1")" ]; }

begin_step() {
    step=$1
    step_start=$(log_size)
    step_shown=no
    echo
    echo "=== $step"
}

end_step() {
    if [ "$step_shown" == no ]; then
        echo "  what the stand-in was told:"
        show_step
    fi
}

expect() { # what expected actual
    if [ "$2" == "$3" ]; then
        passed=$((passed + 1))
        echo "PASS: $step: $1"
    else
        failed=$((failed + 1))
        echo "FAIL: $step: expected $1 \"$2\", actual \"$3\""
        if [ "$step_shown" == no ]; then
            echo "  what the stand-in was told in this step:"
            show_step
            step_shown=yes
        fi
    fi
}

# Waits until the log has kept its size for a second, for 15 s at most: the events of one
# keystroke follow it within milliseconds, so a quiet second means the program is done with it,
# and anything it raises late shows up before the checks.
settle() {
    local size previous=-1 quiet=0 _
    for _ in $(seq 150); do
        size=$(log_size)
        if [ "$size" == "$previous" ]; then
            quiet=$((quiet + 1))
            [ "$quiet" -ge 10 ] && return 0
        else
            quiet=0
            previous=$size
        fi
        sleep 0.1
    done
}

# A keystroke that sets a new result line: the line is the last notification of the keystroke,
# said by the window, and said once (a reader may drop all but the last message of a keystroke,
# or speak each of them).
expect_announced() { # message line
    retry_for 100 has_notification "$1" || true
    settle
    expect "last notification" "$1" "$(last_notification)"
    expect "notifications carrying the line" 1 "$(notifications_with "$2")"
    expect "sender of the last notification" "$caption" "$(last_notification_sender)"
}

select_across_box() {
    # Focus coming by Tab selects the box's text, so that the next key replaces it.
    keys Tab shift+Tab
    settle
}

x_session_cleanup() { stop_wine_prefix; }
start_x_session
log="$WORK/uia.log"
start_wine_prefix "$WORK/wine"
cp "$stand_in" "$WINEPREFIX/drive_c/windows/system32/uiautomationcore.dll"
# The stand-in's log, as a path of the prefix's Z: drive (the whole Unix file system).
KANDOREX_UIA_LOG="Z:${log//\//\\}"
export KANDOREX_UIA_LOG

# The reader runs before the program and asks the window for its root once it is shown.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;uiautomationcore=n" wine "$program" >"$WORK/program.log" 2>&1 &
X_SESSION_PIDS+=("$!")
wine "$client" >"$WORK/client.log" 2>&1 &
client_pid=$!
X_SESSION_PIDS+=("$client_pid")
window=$(wait_for_window 60)
[ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$WORK/program.log" >&2; exit 1; }
client_status=0
wait "$client_pid" || client_status=$?
echo "=== $step"
cat "$WORK/client.log"
focus_window "$window" "the program's window" || exit 1
retry_for 100 has_record tree || true
settle
end_step
step_shown=yes
expect "client's exit status" 0 "$client_status"
expect "the program loading the stand-in" "yes" "$(has_record loaded && echo yes || echo no)"
expect "a request for the window's root" "yes" "$(has_record request && echo yes || echo no)"
if [ "$failed" -ne 0 ]; then
    # Without a client holding the window's root the program raises nothing: every later step
    # would only fail the same way, slower.
    echo "FAIL: start-up: the program never answered a client through the stand-in; stopping"
    echo "$passed passed, $failed failed"
    cat "$WORK/program.log"
    exit 1
fi
# What a reader hears before the first key: nothing.
expect "notifications before the first key" 0 "$(records notification | wc -l)"

# The tree a reader walks: the link line is a link, named by its text, that can be invoked;
# the result box holds the start-up line.
step="tree"
expect "the link line (type, name, invoke)" "Hyperlink|$link_text|invoke" \
    "$(records tree | awk -F'\t' -v n="$link_text" '$5 == n {print $4 "|" $5 "|" $7}' | head -n1)"
expect "the result box's value" "$line_2x2" \
    "$(records tree | awk -F'\t' '$5 == "计算结果" {print $6}' | head -n1)"

# A typed count over the selected start-up count.
begin_step "typed 5 across"
type_text 5
expect_announced "$line_5_across" "$line_5_across"
end_step

# A count the program sets back: 1 is a count of its own, 17 is too many and the box returns
# to 2; the box's name and new text come with the line, in one notification.
select_across_box
begin_step "typed 17 across"
type_text 17
expect_announced "横向台数 2, $line_2x2" "$line_2x2"
expect "notifications of 1 across (the first key)" 1 "$(notifications_with "$line_1_across")"
end_step

# A pasted count.
select_across_box
begin_step "pasted 7 across"
printf '7' | xclip -i -selection clipboard 2>>"$WORK/xclip.log"
keys shift+Insert
expect_announced "$line_7_across" "$line_7_across"
end_step

# Tab through every box: the focus lands on a box named after its label.
for name in 纵向台数 计算结果 选择拼接单元 横向台数; do
    begin_step "Tab to $name"
    keys Tab
    retry_for 100 has_focus_event || true
    settle
    expect "name of the focused element" "$name" "$(last_focus_name)"
    end_step
done

# A model picked from the opened list, with the counts back at 2 by 2.
type_text 2
settle
keys shift+Tab
settle
# The first time Qt 6.8's Windows style paints a list, it makes a hidden helper window and gives
# it no parent; wine 10 makes that window the foreground one, which Windows does not do for a
# hidden window, so the list closes at once and no key reaches the program until its window is
# clicked. The list is opened once beforehand, and a click on the model box's label (which takes
# no focus) closes it where it stayed open and gives the window back the keyboard where it did not.
keys alt+Down
settle
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y of the client area
xdotool mousemove --sync $((X + 60)) $((Y + 20)) click 1
settle
begin_step "LCD 30 picked from the model list"
keys alt+Down
settle
for _ in $(seq 10); do xdotool key Down; done
keys Return
expect_announced "$line_lcd30_2x2" "$line_lcd30_2x2"
end_step

# A pasted bad count: the error report takes the focus and a reader reaches its text; no
# result line is announced.
keys Tab
settle
begin_step "pasted abc across"
printf 'abc' | xclip -i -selection clipboard 2>>"$WORK/xclip.log"
keys shift+Insert
retry_for 100 has_record window || true
settle
expect "the report's text reachable from the focus" "$bad_count_report" \
    "$(records window | awk -F'\t' -v t="$bad_count_report" '$4 == "Text" && $5 == t {print $5}' |
        head -n1)"
expect "the window the focus landed in" "Kandorex" \
    "$(records window | awk -F'\t' '$2 == 0 {print $5}' | head -n1)"
expect "the error report closed with Return" "yes" "$(close_report "$window")"
settle
expect "result lines announced" 0 "$(notifications_with 总宽度)"
end_step

xdotool windowclose "$window" 2>/dev/null || true
echo
echo "$passed passed, $failed failed"
if [ "$failed" -ne 0 ]; then
    echo "The program's output:"
    tail -n 40 "$WORK/program.log"
    exit 1
fi
