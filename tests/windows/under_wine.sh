#!/usr/bin/env bash
# Runs a cross-built Windows test program under wine, in the prefix the Windows command has set up
# (WINEPREFIX), with the test's environment: wine hands the program no variable that starts with
# QT_, so those cross as WINEQT_ (wine turns them back).
set -euo pipefail
# shellcheck source=../../scripts/wine.sh
. "$(dirname "$0")/../../scripts/wine.sh"

# Qt Test writes its log to the debugger, not to standard output, when the program has no console
# of its own, as under ctest.
export QT_FORCE_STDERR_LOGGING=1
mapfile -t qt_variables < <(wine_qt_environment)
exec env "${qt_variables[@]}" wine "$@"
