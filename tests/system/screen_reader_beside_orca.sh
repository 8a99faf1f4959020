#!/usr/bin/env bash
# The screen-reader test on a blind developer's desktop, where the user's own Orca is running: a
# second Orca of the same user, started as the desktop starts it (/usr/bin/orca, on its own X
# server and buses), runs the whole time. The screen-reader test must pass beside it, and that
# Orca must still be running afterwards.
set -euo pipefail
program=${1:?usage: screen_reader_beside_orca.sh PATH/TO/Kandorex}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
require_tools scripts/test.sh Xvfb orca speech-dispatcher pgrep
# shellcheck source=../../scripts/a11y-session.sh
. "$here/../../scripts/a11y-session.sh"
# The user's Orca lives in a PID namespace of its own too: from the machine's, it would see the
# Orca of any other screen-reader test running at the same time (the machine's namespace sees
# the processes of every namespace below it), and refuse to start.
run_in_own_pid_namespace "$0" "$@"

x_session_cleanup() { stop_orca; }
start_x_session
start_accessibility_bus
speech_to_file
/usr/bin/orca >"$WORK/orca.log" 2>&1 &
orca_pid=$!
wait_for_orca
# What Orca 43 looks for to refuse a second start.
if ! pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "FAIL: the user's Orca runs, but not under the name another Orca looks for" >&2
    exit 1
fi
echo "the user's Orca runs: pid $orca_pid"

status=0
# The screen-reader test makes its own namespace below this one, where the user's Orca is out
# of sight, as it would make one on the user's desktop.
KANDOREX_OWN_PID_NAMESPACE="" "$here/screen_reader.sh" "$program" || status=$?
if [ "$status" -eq 77 ]; then
    exit 77
fi
if ! kill -0 "$orca_pid" 2>/dev/null; then
    echo "FAIL: the user's Orca did not survive the screen-reader test"
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "screen reader beside another Orca: failed"
    exit 1
fi
echo "screen reader beside another Orca: all checks passed"
