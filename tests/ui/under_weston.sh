#!/usr/bin/env bash
# Runs the window test programs, one after another, as Wayland clients of one weston of their own,
# which has a seat, so that windows are activated and focused by a real compositor. Every program
# runs; the status is the last failure's.
set -euo pipefail
for tool in Xvfb weston xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; the test command installs it (scripts/test.sh)" >&2
        exit 1
    fi
done
# shellcheck source=../../scripts/weston.sh
. "$(dirname "$0")/../../scripts/weston.sh"
start_weston_session
status=0
for program in "$@"; do
    QT_QPA_PLATFORM=wayland "$program" || { status=$?; echo "FAIL: $program under weston" >&2; }
done
exit "$status"
