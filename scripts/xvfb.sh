# shellcheck shell=bash
# Sourced by the scripts that need a real X server.
#
# start_x_session: makes a scratch folder ($WORK), starts Xvfb on a free display, exports DISPLAY,
# and on exit stops every process listed in X_SESSION_PIDS, runs x_session_cleanup if the script
# defines it, stops Xvfb and removes $WORK.

X_SESSION_PIDS=()

# Runs a command until it succeeds, for at most $1 tenths of a second.
retry_for() {
    local tenths=$1 _
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Fails, naming the first tool that is not on PATH and the command that installs it
# (scripts/test.sh or scripts/windows.sh).
require_tools() { # installing-command tool...
    local installer=$1 name tool
    shift
    case $installer in
    */windows.sh) name="the Windows command" ;;
    *) name="the test command" ;;
    esac
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL: $tool is missing; $name installs it ($installer)" >&2
            return 1
        fi
    done
}

end_x_session() {
    # A script that stops under `set -e` says where: the command that failed is still the one
    # being run when the exit trap starts.
    local status=$? command=$BASH_COMMAND pid
    if [ "$status" -ne 0 ] && [[ $command != exit* ]]; then
        echo "FAIL: stopped at \"$command\" (exit status $status)" >&2
    fi
    for pid in "${X_SESSION_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if declare -F x_session_cleanup >/dev/null; then
        x_session_cleanup || true
    fi
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

start_x_session() {
    WORK=$(mktemp -d)
    trap end_x_session EXIT
    exec 3>"$WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    local _
    for _ in $(seq 200); do
        [ -s "$WORK/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$WORK/display" ]; then
        echo "FAIL: Xvfb did not start" >&2
        cat "$WORK/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$WORK/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$WORK"
}

# Prints the id of the first viewable window whose name matches $1, or nothing after $2 seconds.
# Viewable, not merely there: xdotool finds a window by its name as soon as it exists, and giving
# the focus to one not yet mapped fails (BadMatch), as a program under wine shows its window a
# moment after naming it; the toolkit also names a hidden leader window after the program. One
# search at a time, again until the time is up: a search that looks at every window's map state
# ends with an X error when one of them goes away meanwhile, as wine's own windows come and go.
wait_for_viewable_window() { # name-pattern seconds
    local deadline=$((SECONDS + $2)) id
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --limit 1 --name "$1" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
}

# Prints the id of the Kandorex main window once it is viewable, or nothing after $1 seconds (15
# by default; a program under wine may need longer). It is found by the caption's ASCII start:
# xdotool searches the legacy WM_NAME, which a program started without a locale (LANG unset)
# fills with the Chinese part as Latin-1.
# shellcheck disable=SC2120 # most callers take the default
wait_for_window() {
    wait_for_viewable_window '^Kandorex-1\.2 ' "${1:-15}"
}

# Gives window $1 the keyboard, as a window manager would (there is none here); fails, naming the
# step $2, when it cannot.
focus_window() { # window step
    local error
    if ! error=$(xdotool windowfocus --sync "$1" 2>&1); then
        echo "FAIL: $2: the window could not be given the focus: $error" >&2
        return 1
    fi
}

# Starts a command that opens the Kandorex window (the program, or a wrapper around it), its
# output in $WORK/program.log, ends it with the session, and gives its window the keyboard. Sets
# program_pid and window; fails the calling script, with the program's output, if no window opens.
open_program_window() { # command [arguments]
    "$@" >"$WORK/program.log" 2>&1 &
    program_pid=$!
    X_SESSION_PIDS+=("$program_pid")
    window=$(wait_for_window)
    [ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$WORK/program.log" >&2; exit 1; }
    focus_window "$window" "the program's window" || exit 1
}
