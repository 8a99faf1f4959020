#!/usr/bin/env bash
# The Windows program itself, Kandorex.exe, in wine on a real X server, driven by real key and
# pointer events as a Windows user would drive it: the start line, a typed count, a refused key
# and its beep, a pasted bad count and its report, the link opening one page, the window's caption,
# icons and size. The result line is read the way a person would take it: selected in the result
# box and copied to the clipboard, which wine shares with the X server.
#
# The beep is seen two ways: wine's relay trace of the program's calls into user32 shows
# MessageBeep and its sound type, and wine sounds it as the X server's bell, which xkbevd hears.
# The link goes through the shell's "open" to wine's browser launcher, which hands the address to
# the desktop's xdg-open: here a stand-in that notes each address.
set -euo pipefail
program=${1:?usage: window_wine.sh PATH/TO/Kandorex.exe}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
require_tools scripts/windows.sh Xvfb xdotool xclip xwininfo xprop xkbevd wine wineserver
# shellcheck source=../../scripts/wine.sh
. "$here/../../scripts/wine.sh"
# shellcheck source=../system/e2e_checks.sh
. "$here/../system/e2e_checks.sh"
x_session_cleanup() { stop_wine_prefix; }
start_x_session
stand_in_browser
start_wine_prefix "$WORK/wine"
# The relay trace follows MessageBeep alone, so that the program runs at its usual pace.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.MessageBeep' /f \
    >/dev/null 2>&1
beeps_traced() { grep -c 'Call user32.MessageBeep(00000001)' "$WORK/wine.log" || true; }
# What the program said, without the relay trace's lines.
program_log() { grep -av ':Call \|:Ret ' "$WORK/wine.log" >"$WORK/program.log" || true; }

WINEDEBUG=-all,+relay wine "$program" >"$WORK/wine.log" 2>&1 &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
window=$(wait_for_window 60)
[ -n "$window" ] || { echo "FAIL: no window appeared" >&2; program_log; cat "$WORK/program.log" >&2; exit 1; }
focus_window "$window" "the program's window"
sleep 0.5

check "window caption" "Kandorex-1.2 拼接电视墙  面积计算器" "$(xdotool getwindowname "$window")"
client_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
check "window size" "393x140" "$(client_size)"
check "window icons" "Icon (16 x 16) Icon (32 x 32) " "$(icon_sizes "$window")"

# Focus starts in the across box with its 2 selected: the first digit replaces it.
keys Tab Tab
check "start-up line" "总宽度4.06米×总高度3.05米=总面积12.39平方米" "$(copied_line)"
keys shift+Tab shift+Tab
type_text 5
keys Tab Tab
check "typed 5 across" "总宽度10.16米×总高度3.05米=总面积30.97平方米" "$(copied_line)"

# A refused key: MessageBeep with sound type 1, heard as the X server's bell; a digit is quiet.
keys shift+Tab
start_bell_listener
bells_before=$(bells) traced_before=$(beeps_traced)
keys BackSpace
sleep 0.5
check "Backspace calls MessageBeep(1)" "$((traced_before + 1))" "$(beeps_traced)"
check "Backspace rings the bell" "yes" "$([ "$(bells)" -gt "$bells_before" ] && echo yes || echo no)"
bells_before=$(bells)
type_text 3
sleep 0.5
check "a digit beeps not" "$((traced_before + 1)) $bells_before" "$(beeps_traced) $(bells)"
kill "$bell_listener" 2>/dev/null || true
keys Tab
check "5 across, 3 down" "总宽度10.16米×总高度4.57米=总面积46.45平方米" "$(copied_line)"

# A pasted bad count: the error report, titled after the program's file name; the window goes on.
printf 'abc' | xclip -i -selection clipboard
keys shift+Tab shift+Tab shift+Insert
check "error report titled Kandorex opened" "yes" "$(close_report "$window")"
check "program running after the report" "yes" "$(kill -0 "$program_pid" 2>/dev/null && echo yes || echo no)"
type_text 4
keys Tab Tab
check "a digit after the report replaces the bad text" "总宽度8.13米×总高度4.57米=总面积37.16平方米" "$(copied_line)"

# One page for a double-click on the link, one more for a later click, none for the right button.
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y of the client area
page_count_reaches() { # count: waits up to 20 s, as wine starts its browser launcher first
    retry_for 200 eval "[ \"\$(opened_pages)\" -ge $1 ]" || true
    opened_pages
}
xdotool mousemove --sync $((X + 60)) $((Y + 120))
xdotool click --repeat 2 --delay 80 1
check "double-click opens one page" "1" "$(page_count_reaches 1)"
xdotool click 1
check "a later click opens one more" "2" "$(page_count_reaches 2)"
xdotool click 3
sleep 2
check "the right button opens none" "2" "$(opened_pages)"
check "the address opened" "https://www.kandorex.example/" "$(head -n1 "$WORK/opened" 2>/dev/null)"

# What the window's styles tell a window manager (wine passes them on as Motif hints): it may be
# moved, minimised by the system and closed, but has no sizing border and no maximise button.
functions=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = [^,]*, \([^,]*\),.*/\1/p')
check "no sizing border, no maximise" "0 0" "$((functions & 2)) $((functions & 16))"
check "window size at the end" "393x140" "$(client_size)"

check "program still running" "yes" "$(kill -0 "$program_pid" 2>/dev/null && echo yes || echo no)"
xdotool windowclose "$window" 2>/dev/null || true
program_log
finish_checks "Windows program under wine" "$WORK/program.log"
