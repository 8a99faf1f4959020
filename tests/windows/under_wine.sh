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
# the tests see on Linux. Both are font collections (.ttc), a name Qt 6.8 no longer looks for in
# that folder (only .ttf, .otf, .pfa, .pfb); FreeType reads a collection whatever its name, so
# each is linked there as .ttf.
if [ -z "${QT_QPA_FONTDIR:-}" ]; then
    fonts="$WINEPREFIX/offscreen-fonts"
    mkdir -p "$fonts"
    for family in 'WenQuanYi Micro Hei' 'AR PL UKai CN'; do
        fc-list ":family=$family" file | cut -d: -f1 | while read -r file; do
            name=${file##*/}
            ln -sf "$file" "$fonts/${name%.*}.ttf"
        done
    done
    export QT_QPA_FONTDIR="Z:$fonts"
fi
mapfile -t qt_variables < <(wine_qt_environment)
exec env "${qt_variables[@]}" wine "$@"
