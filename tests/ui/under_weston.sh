#!/usr/bin/env bash
# Runs the window test programs, one after another, as Wayland clients of one weston of their own,
# which has a seat, so that windows are activated and focused by a real compositor. Every program
# runs; the status is the last failure's.
set -euo pipefail
# shellcheck source=../../scripts/weston.sh
. "$(dirname "$0")/../../scripts/weston.sh"
start_weston_session
status=0
for program in "$@"; do
    QT_QPA_PLATFORM=wayland "$program" || { status=$?; echo "FAIL: $program under weston" >&2; }
done
exit "$status"
