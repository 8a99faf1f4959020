# Sourced by the real-window tests: named checks, real keys, and the result line read back the way
# a person would take it (selected in the result box and copied to the clipboard).

failures=0

check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1"
        echo "   expected: $2"
        echo "   actual:   $3"
        failures=$((failures + 1))
    fi
}

# The sizes of the icons a window carries, or "none": a window without icons is a failed check
# that says what it saw, not the end of the script.
icon_sizes() { # window
    local sizes
    sizes=$(xprop -id "$1" _NET_WM_ICON 2>&1 | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ' || true)
    echo "${sizes:-none}"
}

keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }

# Copies the result box's line with the keyboard and reads it back; focus must be on the box.
copied_line() {
    keys ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null || true
}

# Waits for the error report, titled Kandorex by the title rule, and closes it with Return, then
# hands the focus back to the main window `$1` as a window manager would (there is none here).
# Prints yes when the report came, no when it did not.
close_report() {
    local report
    report=$(wait_for_viewable_window '^Kandorex$' 10)
    if [ -n "$report" ]; then
        focus_window "$report" "the error report" || true
        keys Return
        # Until the report is gone: focus handed over while it is still up goes nowhere (wine).
        retry_for 100 eval "! xwininfo -id $report | grep -q IsViewable" || true
    fi
    focus_window "$1" "back to the window from the error report"
    sleep 0.2
    [ -n "$report" ] && echo yes || echo no
}

# The desktop's browser as a program reaches it, xdg-open, put first in PATH: it notes each
# address in $WORK/opened and opens nothing. Start the program after this.
stand_in_browser() {
    mkdir -p "$WORK/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$WORK" >"$WORK/bin/xdg-open"
    chmod +x "$WORK/bin/xdg-open"
    export PATH="$WORK/bin:$PATH"
}
opened_pages() { [ -f "$WORK/opened" ] && wc -l <"$WORK/opened" || echo 0; }

# The X server's bell, as XKB reports it to any client that listens: xkbevd, started when the
# bell is checked and confirmed with a bell of its own. It has been seen to crash now and then, so
# it gets three tries. Sets bell_listener; bells counts what it heard.
bells() { [ -f "$WORK/bells" ] && wc -l <"$WORK/bells" || echo 0; }
start_bell_listener() {
    local attempt before
    cat >"$WORK/xkbevd.cf" <<CONFIG
soundDirectory = "$WORK"
soundCmd = "true"
Bell() shell "echo bell >>$WORK/bells"
CONFIG
    for attempt in 1 2 3; do
        xkbevd -cfg "$WORK/xkbevd.cf" >"$WORK/xkbevd.log" 2>&1 &
        bell_listener=$!
        X_SESSION_PIDS+=("$bell_listener")
        sleep 0.5
        before=$(bells)
        xkbbell
        sleep 0.5
        if kill -0 "$bell_listener" 2>/dev/null && [ "$(bells)" -gt "$before" ]; then
            return 0
        fi
        echo "xkbevd attempt $attempt did not hear a test bell" >&2
        kill "$bell_listener" 2>/dev/null || true
    done
    echo "FAIL: xkbevd hears no bell from this X server" >&2
    cat "$WORK/xkbevd.log" >&2
    exit 1
}

# Ends the script with the tally; prints the program's log when something failed.
finish_checks() { # name log-file
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures failed"
        cat "$2"
        exit 1
    fi
    echo "$1: all checks passed"
}
