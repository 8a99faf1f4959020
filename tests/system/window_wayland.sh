#!/usr/bin/env bash
# The built program as a native Wayland client of weston, which has Qt draw the title bars: the
# start line and a typed count read back through the Wayland clipboard, a pasted bad count and its
# report, and every title-bar button of both windows (maximise, a double-click on the title, a
# drag at an edge and at a corner, minimise, close), each leaving the program running at its size.
#
# Where a window is, is taken from weston's screen (what changed against the screen before) and,
# for a window that may lie partly over another, from where the program says the pointer is in
# it; its size and the compositor's requests are taken from the program's own Wayland protocol
# log, and so is each step's end: what was sent has reached the program, its windows are at rest,
# the screen keeps still.
set -euo pipefail
program=${1:?usage: window_wayland.sh PATH/TO/Kandorex}

# shellcheck source=../../scripts/weston.sh
. "$(dirname "$0")/../../scripts/weston.sh"
require_tools scripts/test.sh wl-copy wl-paste
# Unless every check passed, the screens and logs stay for a look, in the folder the test ran in.
x_session_cleanup() {
    [ -z "${all_passed:-}" ] || return 0
    local kept="$PWD/window_wayland-failed"
    rm -rf "$kept"
    mkdir -p "$kept"
    cp "$WORK"/*.png "$WORK"/*.log "$kept"/ 2>/dev/null || true
    echo "screens and logs kept in $kept" >&2
}
start_weston_session

# shellcheck source=e2e_checks.sh
. "$(dirname "$0")/e2e_checks.sh"
running() { kill -0 "$program_pid" 2>/dev/null && echo yes || echo no; }
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# The program's Wayland protocol log ($log) tells what it got and did: each step below returns
# once the program has got what was sent, not after a set time.
log_count() { grep -cE -- "$1" "$log" || true; }
log_reached() { [ "$(log_count "$1")" -ge "$2" ]; }
# Waits up to 5 s until the log holds COUNT lines matching PATTERN; says so if it never does (the
# checks that follow tell what went wrong).
wait_log() { # what pattern count
    retry_for 50 log_reached "$2" "$3" || echo "note: $1: not seen by the program" >&2
}
key_event='wl_keyboard[@#][0-9]+\.key\('
button_event='wl_pointer[@#][0-9]+\.button\('
keyboard_focus='wl_keyboard[@#][0-9]+\.(enter|leave)\('
selection_set='-> wl_data_device[@#][0-9]+\.set_selection\('
selection_offered='wl_data_device[@#][0-9]+\.selection\('
toplevel_closed='xdg_toplevel[@#][0-9]+\.destroy\(\)'
grab_asked='-> xdg_toplevel[@#][0-9]+\.(move|resize)\('

# Real keys: a press and a release of each key of each chord (ctrl+a is four).
keys() {
    local chord plus expected
    expected=$(log_count "$key_event")
    for chord in "$@"; do
        plus=${chord//[^+]/}
        expected=$((expected + 2 * (${#plus} + 1)))
    done
    xdotool key --delay 40 "$@"
    wait_log "keys $*" "$key_event" "$expected"
}
type_text() { # digits
    local expected
    expected=$(($(log_count "$key_event") + 2 * ${#1}))
    xdotool type --delay 40 "$1"
    wait_log "typed $1" "$key_event" "$expected"
}

# Where the program last saw the pointer, in its window's coordinates ("X Y"), or "out".
pointer_seen() {
    grep -E 'wl_pointer[@#][0-9]+\.(enter|leave|motion)\(' "$log" | tail -n1 | sed -nE \
        -e 's/.*\.leave\(.*/out/p' \
        -e 's/.*\.enter\([0-9]+, [^,]+, (-?[0-9]+)\.[0-9]+, (-?[0-9]+)\.[0-9]+\).*/\1 \2/p' \
        -e 's/.*\.motion\([0-9]+, (-?[0-9]+)\.[0-9]+, (-?[0-9]+)\.[0-9]+\).*/\1 \2/p'
}
pointer_at() { [ "$(pointer_seen)" == "$1 $2" ]; }
pointer_out() { [ "$(pointer_seen)" == out ]; }
# Moves the pointer to X Y, over a window whose top left corner is at OX OY, and waits until the
# program has seen it there. Weston moves its pointer by the X pointer's motions, so every move
# starts from the corner where both stop, the top left one (in weston's panel). Weston handles
# its input in order: once the program has seen the pointer there, weston has handled all the
# input sent before.
point() { # x y ox oy
    xdotool mousemove 0 0 mousemove "$1" "$2"
    retry_for 50 pointer_at $(($1 - $3)) $(($2 - $4)) ||
        echo "note: the program did not see the pointer at $1 $2 (it saw $(pointer_seen))" >&2
}

# The top left corner ("X Y") of the program's window of wl_surface N, of which the box SEEN (WxH+X+Y)
# shows on screen outside IGNORED: the pointer goes to the corner of that box farthest from
# IGNORED, and the program tells where in the window it is.
origin_of() { # seen ignored wl_surface
    local w h x y ix0 iy0 ix1 iy1 px py entered seen
    IFS='x+' read -r w h x y <<<"$1"
    IFS=', ' read -r ix0 iy0 ix1 iy1 <<<"${2:-0,0 0,0}"
    px=$((x + 8))
    py=$((y + 8))
    [ $((2 * x + w - 1)) -lt $((ix0 + ix1)) ] || px=$((x + w - 9))
    [ $((2 * y + h - 1)) -lt $((iy0 + iy1)) ] || py=$((y + h - 9))
    entered=$(log_count 'wl_pointer[@#][0-9]+\.enter\(')
    xdotool mousemove 0 0 mousemove "$px" "$py"
    if ! retry_for 50 pointer_entered "$3" "$entered"; then
        echo "note: the pointer at $px $py is not in the window of wl_surface $3" >&2
        echo "$x $y"
        return
    fi
    seen=$(pointer_seen)
    echo "$((px - ${seen% *})) $((py - ${seen#* }))"
}
# Whether the pointer, after COUNT enter events, has entered the window of wl_surface N and is in it.
pointer_entered() { # wl_surface count
    log_reached 'wl_pointer[@#][0-9]+\.enter\(' $(($2 + 1)) &&
        grep -E 'wl_pointer[@#][0-9]+\.(enter|leave)\(' "$log" | tail -n1 |
        grep -qE "\.enter\([0-9]+, wl_surface[@#]$1, "
}

# The program's windows at rest: each configure from the compositor acknowledged, a maximise or
# restore the program asked for answered, and nothing more said about windows either way for
# three looks in a row.
requests_answered() {
    sed -nE -e 's/.*-> xdg_surface[@#]([0-9]+)\.ack_configure\(([0-9]+)\).*/ack \1 \2/p' \
        -e 's/.*-> xdg_surface[@#]([0-9]+)\.destroy\(\).*/gone \1/p' \
        -e 's/.* xdg_surface[@#]([0-9]+)\.configure\(([0-9]+)\).*/configure \1 \2/p' \
        -e 's/.*-> xdg_toplevel[@#][0-9]+\.(un)?set_maximized\(\).*/asked/p' \
        -e 's/.* xdg_toplevel[@#][0-9]+\.configure\(.*/answered/p' "$log" |
        awk '$1 == "configure" { sent[$2] = $3 } $1 == "ack" { acked[$2] = $3 }
            $1 == "gone" { delete sent[$2]; delete acked[$2] }
            $1 == "asked" { asked = 1 } $1 == "answered" { asked = 0 }
            END { for (s in sent) if (acked[s] != sent[s]) exit 1; exit asked }'
}
windows_settled() {
    local now
    now=$(log_count 'xdg_(surface|toplevel)[@#]')
    if [ "$now" != "$xdg_lines" ] || ! requests_answered; then
        xdg_lines=$now
        xdg_still=0
        return 1
    fi
    xdg_still=$((xdg_still + 1))
    [ "$xdg_still" -ge 3 ]
}
wait_settled() {
    xdg_lines=""
    xdg_still=0
    retry_for 100 windows_settled || echo "note: the program's windows did not come to rest" >&2
}

# A click at X Y on a window at OX OY: returns once the program has got the press and its
# windows are at rest (a press on a title bar starts a move that keeps the release).
click_at() { # x y ox oy
    local presses
    point "$@"
    presses=$(log_count "$button_event")
    xdotool click 1
    wait_log "click at $1 $2" "$button_event" $((presses + 1))
    wait_settled
}
double_click_at() { # x y ox oy
    local presses
    point "$@"
    presses=$(log_count "$button_event")
    xdotool click --repeat 2 --delay 80 1
    wait_log "double click at $1 $2" "$button_event" $((presses + 2))
    wait_settled
}
# Presses at X Y on a window at OX OY, pulls 120 px right and 90 px down, releases.
drag_from() { # x y ox oy
    local presses grabs
    point "$@"
    presses=$(log_count "$button_event")
    grabs=$(log_count "$grab_asked")
    xdotool mousedown 1
    wait_log "press at $1 $2" "$button_event" $((presses + 1))
    # When the program hands the drag to the compositor (a resize from a window's edge), the
    # compositor takes the pointer from it: the pull goes to the compositor from then on.
    if retry_for 10 log_reached "$grab_asked" $((grabs + 1)); then
        retry_for 50 pointer_out || echo "note: the compositor did not take the pointer" >&2
    fi
    xdotool mousemove_relative -- 20 15 mousemove_relative -- 20 15 mousemove_relative -- 20 15 \
        mousemove_relative -- 20 15 mousemove_relative -- 20 15 mousemove_relative -- 20 15 \
        mouseup 1
}

# weston's screen as NAME.png, with the pointer parked in the panel, once it keeps still.
screen() {
    xdotool mousemove 0 0
    retry_for 50 screen_is_still "$WORK/$1.png" || echo "note: the screen did not keep still" >&2
}
# Waits up to 10 s for a still screen that differs from BEFORE outside IGNORED (weston fades new
# windows in), saves it as NAME and prints the box of what differs.
box_found() { # before name ignored
    xdotool mousemove 0 0
    screen_is_still "$WORK/$2.png" || return 1
    box=$(changed_box "$1" "$2" "$3")
    [ "${box%%x*}" -gt 0 ]
}
window_box() { # before name [ignored]
    box=""
    retry_for 100 box_found "$1" "$2" "${3:-}" || true
    echo "$box"
}
# The box that differs between two screens, below the panel (its clock changes, and the pointer
# parked on its launcher may raise a tooltip) and outside
# the rectangle IGNORED ("x0,y0 x1,y1", if given): WxH+X+Y.
# A window's box (WxH+X+Y) as a screen difference sees it when the rectangle IGNORED is left out:
# the box around what is left of the window (weston may put a window partly over another one).
visible_box() { # box [ignored]
    local w h x y ix0 iy0 ix1 iy1
    IFS='x+' read -r w h x y <<<"$1"
    if [ -z "${2:-}" ]; then
        echo "$1"
        return
    fi
    IFS=', ' read -r ix0 iy0 ix1 iy1 <<<"$2"
    awk -v x0="$x" -v y0="$y" -v x1=$((x + w - 1)) -v y1=$((y + h - 1)) \
        -v ix0="$ix0" -v iy0="$iy0" -v ix1="$ix1" -v iy1="$iy1" 'BEGIN {
        if (ix0 <= x1 && ix1 >= x0 && iy0 <= y1 && iy1 >= y0) {
            # Only a band right across the window takes anything off its box.
            nx0 = x0; nx1 = x1; ny0 = y0; ny1 = y1
            if (iy0 <= y0 && iy1 >= y1) { if (ix0 <= x0) nx0 = ix1 + 1; if (ix1 >= x1) nx1 = ix0 - 1 }
            if (ix0 <= x0 && ix1 >= x1) { if (iy0 <= y0) ny0 = iy1 + 1; if (iy1 >= y1) ny1 = iy0 - 1 }
            x0 = nx0; x1 = nx1; y0 = ny0; y1 = ny1
        }
        if (x1 < x0 || y1 < y0) print "hidden"
        else printf "%dx%d+%d+%d\n", x1 - x0 + 1, y1 - y0 + 1, x0, y0
    }'
}
changed_box() { # before after [ignored]
    convert "$WORK/$1.png" "$WORK/$2.png" -compose difference -composite -fill black \
        -draw 'rectangle 0,0 1000,60' -draw "rectangle ${3:-0,0 0,0}" -threshold 0 -format '%@' \
        info: 2>/dev/null
}

# From the program's protocol log (Qt 6.4 writes ids as @N, Qt 6.8 as #N): the surface of the
# last top-level window given TITLE, and the last window geometry that surface committed to.
surface_titled() {
    local toplevel
    toplevel=$(grep -F -- ".set_title(\"$1\")" "$log" | tail -n1 |
        sed -nE 's/.*xdg_toplevel[@#]([0-9]+)\.set_title.*/\1/p')
    [ -n "$toplevel" ] || return 0
    grep -E "get_toplevel\(new id xdg_toplevel[@#]$toplevel\)" "$log" | tail -n1 |
        sed -nE 's/.*xdg_surface[@#]([0-9]+)\.get_toplevel.*/\1/p'
}
geometry_of() {
    [ -n "$1" ] || return 0
    grep -E "xdg_surface[@#]$1\.set_window_geometry\(" "$log" | tail -n1 |
        sed -nE 's/.*set_window_geometry\(-?[0-9]+, -?[0-9]+, ([0-9]+), ([0-9]+)\).*/\1x\2/p'
}
wl_surface_of() {
    [ -n "$1" ] || return 0
    grep -E "get_xdg_surface\(new id xdg_surface[@#]$1, " "$log" | tail -n1 |
        sed -nE 's/.*, wl_surface[@#]([0-9]+)\).*/\1/p'
}
# Whether the keyboard was last given to the window of wl_surface N.
has_keyboard() {
    grep -E 'wl_keyboard[@#][0-9]+\.(enter|leave)\(' "$log" | tail -n1 |
        grep -qE "enter\([0-9]+, wl_surface[@#]$1, "
}
# Gives the keyboard to a window at OX OY by a click on its title at X Y, and waits up to 5 s for
# it.
activate() { # x y ox oy wl_surface
    has_keyboard "$5" && return 0
    click_at "$1" "$2" "$3" "$4"
    retry_for 50 has_keyboard "$5" || echo "note: the window did not get the keyboard" >&2
}
# Whether the keyboard, taken from the program after it had COUNT keyboard enter and leave
# events, came back to its main window.
keyboard_back() { # count
    log_reached "$keyboard_focus" $(($1 + 2)) && has_keyboard "$main_wl_surface"
}
protocol_errors() { grep -cE 'wl_display[@#]1\.error|Protocol error' "$log" || true; }

# Copies the result box's line with the keyboard and reads it back; focus must be on the box.
copied_line() {
    local copies focus
    copies=$(log_count "$selection_set")
    keys ctrl+a ctrl+c
    wait_log "copy" "$selection_set" $((copies + 1))
    focus=$(log_count "$keyboard_focus")
    timeout 5 wl-paste --no-newline 2>/dev/null || true
    # wl-paste takes the keyboard for a moment to read the clipboard, and weston gives it back;
    # should it not, a click takes it back.
    retry_for 30 keyboard_back "$focus" || true
    activate_main
}
activate_main() {
    activate $((main_x + 120)) $((main_y + 15)) "$main_x" "$main_y" "$main_wl_surface"
}

# Every title-bar action on a window: NAME SURFACE X Y W H, then the screen its box was found
# against and what was left out there. Minimise and close come later.
title_bar_actions() {
    local name=$1 surface=$2 x=$3 y=$4 w=$5 h=$6 before=$7 ignored=${8:-} size
    size=$(geometry_of "$surface")
    # After each action the pointer passes over the window's lower right part (the report's OK
    # button), which has it drawn again: a window holding a state it does not match is cut off
    # at that frame. The program seeing the pointer there also tells that weston has handled the
    # action; then its windows come to rest.
    redraw() {
        point $((x + w - 50)) $((y + h - 22)) "$x" "$y"
        wait_settled
    }
    # Qt's decoration: close, maximise, minimise, 18 px wide, right to left from 8 px inside.
    click_at $((x + w - 40)) $((y + 15)) "$x" "$y"
    redraw
    check "$name: maximise, still running" yes "$(running)"
    check "$name: maximise, size kept" "$size" "$(geometry_of "$surface")"
    double_click_at $((x + 60)) $((y + 15)) "$x" "$y"
    redraw
    check "$name: double-click on the title, still running" yes "$(running)"
    check "$name: double-click on the title, size kept" "$size" "$(geometry_of "$surface")"
    drag_from $((x + w - 2)) $((y + h / 2)) "$x" "$y"
    redraw
    check "$name: drag at the right edge, still running" yes "$(running)"
    check "$name: drag at the right edge, size kept" "$size" "$(geometry_of "$surface")"
    drag_from $((x + w - 2)) $((y + h - 2)) "$x" "$y"
    redraw
    check "$name: drag at the bottom right corner, still running" yes "$(running)"
    check "$name: drag at the bottom right corner, size kept" "$size" "$(geometry_of "$surface")"
    screen "$name-after"
    check "$name: on screen at its size and place" "$(visible_box "${w}x$h+$x+$y" "$ignored")" \
        "$(changed_box "$before" "$name-after" "$ignored")"
}

caption='Kandorex-1.2 拼接电视墙  面积计算器'
# Whether the program has a window titled TITLE with a size.
window_titled() { # title
    local surface
    surface=$(surface_titled "$1")
    [ -n "$surface" ] && [ -n "$(geometry_of "$surface")" ]
}
# Whether the program has given a window TITLE more than COUNT times, and that window has a size.
new_window_titled() { # title count
    log_reached "\.set_title\(\"$1\"\)" $(($2 + 1)) && window_titled "$1"
}
# Starts the program with its protocol log in $WORK/NAME.log and finds its window: on screen
# against the empty desktop, and in the log.
start_program() { # name
    log="$WORK/$1.log"
    WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$program" >"$log" 2>&1 &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
    retry_for 100 window_titled "$caption" || true
    main_surface=$(surface_titled "$caption")
    if [ -z "$main_surface" ]; then
        echo "FAIL: the window did not open on weston" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    main_size=$(geometry_of "$main_surface")
    main_box=$(window_box desktop main)
    IFS='x+' read -r main_w main_h main_x main_y <<<"$main_box"
    main_rect="$main_x,$main_y $((main_x + main_w - 1)),$((main_y + main_h - 1))"
    main_wl_surface=$(wl_surface_of "$main_surface")
    activate_main
}
# From the result box: a pasted bad count in the across box raises the report, titled with the executable's name.
raise_report() {
    local offers titled
    offers=$(log_count "$selection_offered")
    # wl-copy takes the keyboard for a moment to set the clipboard; the program, given it back,
    # is offered the new clipboard.
    wl-copy --foreground abc &
    X_SESSION_PIDS+=("$!")
    retry_for 30 log_reached "$selection_offered" $((offers + 1)) || true
    activate_main
    wait_log "clipboard offered" "$selection_offered" $((offers + 1))
    titled=$(log_count '\.set_title\("Kandorex"\)')
    keys shift+Tab shift+Tab Home shift+End shift+Insert
    retry_for 100 new_window_titled Kandorex "$titled" || true
    report_surface=$(surface_titled Kandorex)
    report_size=$(geometry_of "$report_surface")
    # Seen against the screen before, less the main window, which shows the pasted text and turns
    # inactive; weston may put the report partly over it. Where the report is, the pointer tells.
    report_wl_surface=$(wl_surface_of "$report_surface")
    report_seen=$(window_box main report "$main_rect")
    report_origin=$(origin_of "$report_seen" "$main_rect" "$report_wl_surface")
    report_box="$report_size+${report_origin/ /+}"
    IFS='x+' read -r report_w report_h report_x report_y <<<"$report_box"
}
stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}

screen desktop
xdotool windowfocus --sync "$WESTON_WINDOW" 2>/dev/null || true

start_program program
check "application id sent to the compositor" 1 \
    "$(grep -cF '.set_app_id("example.kandorex.Kandorex")' "$log" || true)"
# Qt's title bar and frame around the 393 x 140 window: 3 px each side, 30 px on top.
check "main window size on weston" "399x173" "$main_size"
check "main window on screen at its size" "399x173" "${main_box%%+*}"

# Focus starts in the across box; Tab goes down, result.
keys Tab Tab
check "start-up line" "总宽度4.06米×总高度3.05米=总面积12.39平方米" "$(copied_line)"
keys shift+Tab shift+Tab Home shift+End
type_text 5
keys Tab Tab
check "5 across" "总宽度10.16米×总高度3.05米=总面积30.97平方米" "$(copied_line)"

title_bar_actions "main window" "$main_surface" "$main_x" "$main_y" "$main_w" "$main_h" desktop

raise_report
check "error report opened" yes "$([ -n "$report_size" ] && echo yes || echo no)"
check "report on screen at its size" "$(visible_box "$report_box" "$main_rect")" "$report_seen"
if [ -n "$report_size" ]; then
    title_bar_actions report "$report_surface" "$report_x" "$report_y" "$report_w" "$report_h" \
        main "$main_rect"
    closed_before=$(log_count "$toplevel_closed")
    click_at $((report_x + report_w - 17)) $((report_y + 15)) "$report_x" "$report_y"
    check "report: close button, still running" yes "$(running)"
    check "report: close button closes it" 1 $(($(log_count "$toplevel_closed") - closed_before))
fi
activate_main
keys Tab Tab
check "line kept after the report" "总宽度10.16米×总高度3.05米=总面积30.97平方米" "$(copied_line)"
check "no protocol error" 0 "$(protocol_errors)"

# Closed with Return, the report hands the focus back to the across box with its text selected,
# so a typed 4 replaces the bad text.
raise_report
closed_before=$(log_count "$toplevel_closed")
# The report goes at the press: the release finds no window of it to go to.
xdotool key Return
wait_log "the report closed" "$toplevel_closed" $((closed_before + 1))
activate_main
type_text 4
keys Tab Tab
check "a digit after the report replaces the bad text" \
    "总宽度8.13米×总高度3.05米=总面积24.77平方米" "$(copied_line)"

# The close button ends the program normally, within 5 s.
click_at $((main_x + main_w - 17)) $((main_y + 15)) "$main_x" "$main_y"
status=running
if retry_for 50 program_ended; then
    status=0
    wait "$program_pid" 2>/dev/null || status=$?
fi
check "main window: close button ends the program normally" 0 "$status"
[ "$status" == running ] && stop_program

# Minimise hides a window on weston, with nothing there to bring it back: one run for each.
start_program minimise
click_at $((main_x + main_w - 63)) $((main_y + 15)) "$main_x" "$main_y"
check "main window: minimise, still running" yes "$(running)"
check "main window: minimise, size kept" "$main_size" "$(geometry_of "$main_surface")"
check "main window: minimise, no protocol error" 0 "$(protocol_errors)"
stop_program

start_program report-minimise
keys Tab Tab
raise_report
if [ -n "$report_size" ]; then
    click_at $((report_x + report_w - 63)) $((report_y + 15)) "$report_x" "$report_y"
    check "report: minimise, still running" yes "$(running)"
    check "report: minimise, size kept" "$report_size" "$(geometry_of "$report_surface")"
    check "report: minimise, no protocol error" 0 "$(protocol_errors)"
else
    check "error report opened again" yes no
fi
stop_program

if [ "$failures" -ne 0 ]; then
    echo "window on Wayland: $failures failed"
    for file in "$WORK"/*.log; do
        echo "--- $file"
        grep -E 'error|Protocol|set_maximized|set_minimized|configure\(' "$file" | tail -n 20
    done
    exit 1
fi
all_passed=yes
echo "window on Wayland: all checks passed"
