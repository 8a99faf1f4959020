# shellcheck shell=bash
# Sourced by the scripts that need a Wayland compositor with a seat.
#
# start_weston_session: starts an X session (xvfb.sh), then weston inside it with its X11 back
# end, which turns the X server's pointer and keyboard into a Wayland seat that xdotool can
# drive. Exports WAYLAND_DISPLAY (a socket in $WORK, the session's XDG_RUNTIME_DIR) and
# WESTON_WINDOW (weston's X window), and returns once the desktop is drawn and still. Fails
# loudly, with weston's log, if weston does not come up.

# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# weston's screen as a PNG file.
weston_screen() { # file
    xwd -silent -id "$WESTON_WINDOW" | convert xwd:- "$1"
}

# A screen's fingerprint below the panel (its clock turns, and a pointer parked on its launcher
# raises a tooltip): two screens with the same one show the same pixels there.
screen_print() { # file
    convert "$1" -fill black -draw 'rectangle 0,0 1000,60' rgb:- | md5sum
}

# Takes the screen into FILE and tells whether it is the screen the last call took there: called
# until it succeeds, it waits for a still screen (weston fades the desktop and windows in).
screen_is_still() { # file
    local print
    weston_screen "$1" || return 1
    print=$(screen_print "$1")
    [ -f "$1.print" ] && [ "$print" == "$(cat "$1.print")" ] && return 0
    echo "$print" >"$1.print"
    return 1
}

# The desktop shell's background and panel on screen (weston starts from black) and still.
desktop_drawn() {
    local pixels
    screen_is_still "$WORK/weston-start.png" || return 1
    pixels=$(convert "$WORK/weston-start.png" -format '%[hex:p{500,400}] %[hex:p{500,15}]' info:)
    [[ " $pixels " != *" 000000 "* ]]
}

start_weston_session() {
    require_tools scripts/test.sh Xvfb weston xdotool xwd convert md5sum || return 1
    start_x_session || return 1
    local socket=kandorex-wayland
    # A configuration of its own, not the user's: the same desktop on every machine. It names no
    # on-screen keyboard, which weston starts otherwise: Qt 6.8 (not 6.4) speaks weston's text
    # input protocol and asks for the keyboard at each key press in a text box, and it then
    # covers the lower part of the screen, windows included, as a seat with a real keyboard
    # never needs. No screen lock after idle time either.
    printf '[input-method]\npath=\n' >"$WORK/weston.ini"
    weston --backend=x11-backend.so --use-pixman --config="$WORK/weston.ini" --idle-time=0 \
        --socket="$socket" --width=1000 --height=740 >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    X_SESSION_PIDS+=("$WESTON_PID")
    WESTON_WINDOW=$(timeout 15 xdotool search --sync --limit 1 --class '^Weston Compositor$' || true)
    retry_for 150 test -S "$XDG_RUNTIME_DIR/$socket" || true
    if [ -z "$WESTON_WINDOW" ] || [ ! -S "$XDG_RUNTIME_DIR/$socket" ] ||
        ! kill -0 "$WESTON_PID" 2>/dev/null; then
        echo "FAIL: weston did not start" >&2
        cat "$WORK/weston.log" >&2
        return 1
    fi
    export WAYLAND_DISPLAY="$socket"
    # The desktop shell's panel and background are drawn by a client of its own.
    if ! retry_for 150 desktop_drawn; then
        echo "FAIL: weston's desktop was not drawn, or did not keep still" >&2
        cat "$WORK/weston.log" >&2
        return 1
    fi
}
