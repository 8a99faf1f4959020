# shellcheck shell=bash
# Sourced, after scripts/xvfb.sh and start_x_session, by the scripts that reach the program over
# the accessibility bus the way a screen reader does.
#
# start_accessibility_bus: a scratch home, a private session bus and the AT-SPI bus on it, all
# inside $WORK and stopped with the X session. The program then starts with its accessibility
# bridge on.
# start_orca, wait_for_orca, stop_orca: Debian's Orca on that bus, its speech written to a file
# through speech-dispatcher.
# run_in_own_pid_namespace: runs the calling script again where no other Orca can be seen.

start_accessibility_bus() {
    require_tools scripts/test.sh dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher || return 1

    # Nothing of the user's own desktop may leak in: settings, caches and buses are all new.
    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    export GSETTINGS_BACKEND=memory
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

    exec 4>"$WORK/session-bus"
    dbus-daemon --session --nofork --nopidfile --print-address=4 >"$WORK/dbus.log" 2>&1 &
    X_SESSION_PIDS+=("$!")
    exec 4>&-
    if ! retry_for 100 test -s "$WORK/session-bus"; then
        echo "FAIL: the session bus did not start" >&2
        cat "$WORK/dbus.log" >&2
        return 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/session-bus")
    export DBUS_SESSION_BUS_ADDRESS

    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
    X_SESSION_PIDS+=("$!")
    if ! retry_for 100 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress; then
        echo "FAIL: the accessibility bus did not start" >&2
        cat "$WORK/at-spi.log" >&2
        return 1
    fi
    # The toolkit's bridge otherwise waits for a screen reader to announce itself.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# speech-dispatcher speaks through its generic module, whose "synthesiser" appends each message
# to $WORK/speech-dispatcher.txt, and plays its sounds into libao's null driver; its set-up is
# found through $XDG_CONFIG_HOME and $HOME, so nothing of the machine's own is used.
speech_to_file() {
    local speechd_conf="$XDG_CONFIG_HOME/speech-dispatcher"
    mkdir -p "$speechd_conf/modules"
    echo "default_driver=null" >"$HOME/.libao"
    cat >"$speechd_conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$WORK"
AudioOutputMethod "libao"
AddModule "file" "sd_generic" "file.conf"
DefaultModule "file"
DefaultLanguage "en"
EOF
    cat >"$speechd_conf/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$WORK/speech-dispatcher.txt"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-US" "en" "utf-8"
GenericLanguage "en-us" "en" "utf-8"
GenericLanguage "c" "en" "utf-8"
AddVoice "en" "MALE1" "file"
EOF
}

# Starts Orca with its defaults (no first-run questions are asked without --setup) but for the
# laptop key layout, the settings in $1 and the key bindings in $2 (JSON members, may be empty):
# on the desktop one Insert is Orca's own key, and Shift+Insert, the paste of the count boxes
# (which refuse Ctrl+V as a typed control character), would never reach the window. Its debug log
# goes to $WORK/orca-debug.log, a line at a time rather than in blocks; sets orca_pid.
start_orca() { # [settings [key bindings]]
    local settings="\"keyboardLayout\": 2, \"orcaModifierKeys\": [\"Caps_Lock\", \"Shift_Lock\"]"
    [ -n "${1:-}" ] && settings="$settings, $1"
    speech_to_file
    mkdir -p "$XDG_DATA_HOME/orca"
    cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<EOF
{"general": {$settings}, "pronunciations": {}, "keybindings": {${2:-}},
 "profiles": {"default": {"profile": ["Default", "default"], $settings}}}
EOF
    local launcher='import builtins, runpy, sys
opened = builtins.open
def line_buffered(name, mode="r", *rest, **options):
    if name == sys.argv[1][len("--debug-file="):] and "w" in mode:
        return opened(name, mode, 1, **options)
    return opened(name, mode, *rest, **options)
builtins.open = line_buffered
sys.argv[0] = "orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")'
    /usr/bin/python3 -c "$launcher" --debug-file="$WORK/orca-debug.log" >"$WORK/orca.log" 2>&1 &
    orca_pid=$!
    disown "$orca_pid"
}

# Waits up to 30 s for Orca to say it is listening. Exits the script with 77 where
# speech-dispatcher loaded no output module (nothing can be heard there, Orca's or not), and
# with 1 where Orca did not start.
wait_for_orca() {
    if ! retry_for 300 grep -q "Screen reader on" "$WORK/speech-dispatcher.txt"; then
        if grep -q "No speech output modules were loaded" "$WORK/speech-dispatcher.log" \
            2>/dev/null; then
            echo "SKIPPED LOUDLY: speech-dispatcher loaded no output module on this machine, so" \
                "no screen reader can speak here; its log follows" >&2
            # Seen in chroots whose /dev is bound without its tmpfs: speech-dispatcher 0.12's
            # modules crash when their sem_open() there is refused.
            [ -w /dev/shm ] || echo "The likely cause: /dev/shm is not writable for this user" \
                "(speech-dispatcher 0.12's modules keep a semaphore there and crash without it)" >&2
            cat "$WORK/speech-dispatcher.log" >&2
            exit 77
        fi
        echo "FAIL: Orca did not start, or its speech did not reach speech-dispatcher" >&2
        cat "$WORK/speech-dispatcher.log" "$WORK"/file.log "$WORK"/dummy.log >&2 2>/dev/null ||
            true
        cat "$WORK/orca.log" >&2
        tail -n 30 "$WORK/orca-debug.log" >&2 2>/dev/null || true
        exit 1
    fi
    if ! kill -0 "$orca_pid" 2>/dev/null; then
        echo "FAIL: Orca exited at start" >&2
        cat "$WORK/orca.log" >&2
        exit 1
    fi
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Stops Orca and the speech-dispatcher its speech client started, which outlives it by a few
# seconds. Orca writes its debug log out as it stops: it is given a moment.
stop_orca() {
    if [ -n "${orca_pid:-}" ]; then
        kill "$orca_pid" 2>/dev/null
        retry_for 50 process_gone "$orca_pid" || kill -9 "$orca_pid" 2>/dev/null
    fi
    local pidfile="$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid"
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    return 0
}

# Runs the calling script ("$0" "$@") again in a PID namespace of its own with its own /proc, once;
# returns where it already runs there. Orca 43 will not start while another Orca of the same user
# runs anywhere on the machine, and looks for one with pgrep in /proc: in here it sees only the
# test's own processes, and nothing the test starts can signal the user's own screen reader. (A
# separate session would hide nothing from pgrep, and a separate user needs an account made as
# root.) As root, the namespace is made directly; otherwise inside a user namespace that maps the
# user to itself, or, where those are refused (inside a chroot), through password-less sudo and
# back to the user with setpriv. When the test ends, the namespace's processes end with it.
run_in_own_pid_namespace() { # script [arguments]
    [ -n "${KANDOREX_OWN_PID_NAMESPACE:-}" ] && return 0
    export KANDOREX_OWN_PID_NAMESPACE=1
    # As root the new /proc is mounted by hand: in a chroot, whose / is no mount point, unshare
    # cannot make every mount private, and the new /proc must not reach the machine's mounts.
    # shellcheck disable=SC2016 # expanded by the inner bash
    local own_proc='mount --make-private /proc && mount -t proc proc /proc && exec "$@"'
    local as_root=(unshare --pid --mount --propagation unchanged --kill-child
        bash -c "$own_proc" own-proc)
    if [ "$(id -u)" -eq 0 ]; then
        exec "${as_root[@]}" "$@"
    elif unshare --map-current-user --pid --mount-proc --kill-child true 2>/dev/null; then
        exec unshare --map-current-user --pid --mount-proc --kill-child "$@"
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        exec sudo -n -E "${as_root[@]}" setpriv --reuid="$(id -u)" --regid="$(id -g)" \
            --init-groups env PATH="$PATH" "$@"
    fi
    echo "SKIPPED LOUDLY: no PID namespace can be made here (not root, user namespaces refused," \
        "no password-less sudo), and Orca cannot be kept apart from another Orca of this user" >&2
    exit 77
}
