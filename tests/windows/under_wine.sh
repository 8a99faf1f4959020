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
# The offscreen platform reads fonts from one folder, not from the system: the same Debian fonts
# the tests see on Linux.
if [ -z "${QT_QPA_FONTDIR:-}" ]; then
    fonts="$WINEPREFIX/offscreen-fonts"
    mkdir -p "$fonts"
    fc-list ':family=WenQuanYi Micro Hei' file | cut -d: -f1 | xargs -r ln -sf -t "$fonts"
    fc-list ':family=AR PL UKai CN' file | cut -d: -f1 | xargs -r ln -sf -t "$fonts"
    export QT_QPA_FONTDIR="Z:$fonts"
fi
mapfile -t qt_variables < <(wine_qt_environment)
exec env "${qt_variables[@]}" wine "$@"
