# shellcheck shell=bash
# Sourced by the Windows command and the Windows tests: a Windows of their own under wine, in a
# fresh wine prefix that nothing else on the machine shares.
#
# start_wine_prefix DIR: makes a 64-bit prefix in DIR, exports WINEPREFIX and the quiet settings,
# starts its wineserver, detached from the caller's input and output (a wineserver started by a
# test inside ctest inherits ctest's pipe, keeps it open and hangs it), and has wine set the
# prefix up. stop_wine_prefix ends the wineserver and every program of the prefix.

start_wine_prefix() {
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    # No prompt to install wine's Mono and Gecko, which nothing here uses and nothing can fetch;
    # no menu entries or file associations written into the caller's home.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    if ! wineboot -i </dev/null >"$WINEPREFIX.boot.log" 2>&1; then
        echo "FAIL: wine could not set up $WINEPREFIX" >&2
        cat "$WINEPREFIX.boot.log" >&2
        return 1
    fi
    # The faces every Windows has in its Fonts folder (Tahoma, MS Sans Serif and the other bitmap
    # faces), as wine makes them (Debian's fonts-wine): this wine does not look in its own data
    # folder for them, and a program's fonts must resolve here as they do on Windows.
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
}

stop_wine_prefix() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
    fi
}

# Wine hands a Windows program no Unix variable whose name starts with QT_; it turns WINEQT_NAME
# into QT_NAME instead. Prints the env arguments that carry every QT_ variable across.
wine_qt_environment() {
    local name
    for name in $(compgen -e | grep '^QT_' || true); do
        printf 'WINE%s=%s\n' "$name" "${!name}"
    done
}
