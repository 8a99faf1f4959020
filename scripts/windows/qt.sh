#!/usr/bin/env bash
# Builds Qt for 64-bit Windows, statically, from Debian's own source of the host's Qt, once: the
# result is kept in a cache outside the clone and reused while the Qt version and this script's
# configure choices stay the same; either change builds a new one beside it.
#
#   scripts/windows/qt.sh            prints the Qt prefix on its last line
#   scripts/windows/qt.sh --choices  prints Qt's configure choices, one a line (the relink kit
#                                    gives them to a user who builds a changed Qt)
#
# The host's moc, uic and rcc (same version) serve the cross build, so the source must be that of
# the host's qt6-base-dev. It comes through apt-get source with a private source list, made from
# the Debian repositories apt already uses, so the machine's own apt set-up stays untouched; it is
# unpacked with Debian's patches applied (several are security fixes).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version%%+*}
# What a Widgets program and its tests need, and nothing else. Each choice, and why (these and
# the toolchain file name the cache: a change to either builds a new Qt):
choices=(
    -DCMAKE_BUILD_TYPE=Release
    # QtCore carries its install prefix into every program (QLibraryInfo): a fixed one, not this
    # cache's path in the builder's home, which would make each builder's Kandorex.exe differ and
    # hold their user name. The cache gets the files through cmake --install --prefix (Qt's CMake
    # packages find their files relative to themselves).
    -DCMAKE_INSTALL_PREFIX=/qt
    # One self-contained Kandorex.exe: no Qt DLLs beside it.
    -DBUILD_SHARED_LIBS=OFF
    # The host's tools (same version) build the Windows libraries' moc, uic and rcc steps.
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    # Modules the program does not use.
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF
    # No OpenGL: the feature alone is not enough in 6.4, the input switch decides what the windows
    # plugin links against.
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    # Debian's source leaves out the Wintab header (its licence is not free), which tablet
    # support in the windows plugin includes.
    -DFEATURE_tabletevent=OFF
    # Windows draws every text of the program and its tests (GDI and DirectWrite, the windows
    # platform plugin): no FreeType, which served only the offscreen plugin (not built without
    # it) and a font engine the program never asks for.
    -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF
    # The bundled copies of what the cross build finds nowhere else.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    # Small code rather than fast: nothing in this window is hot. (Sections per function and data
    # item, which let the program's link drop what it does not reach, Qt's gc_binaries, are on by
    # themselves in a static build.)
    -DFEATURE_optimize_size=ON
    # What the window never reaches, left out where the link cannot see it is unused (code that
    # other code refers to, tables, resources). What it does use stays: drag and drop (the boxes
    # take dropped text), the message box with its details, context menus, the icon, the
    # accessibility and UI Automation paths, the validator, the rich-text link and its opening in
    # the browser, the system's locale, the style's animations and the lists' popups.
    # QtCore: file types, XML, processes, watchers, shared memory, the command line, proxy and string list models, calendars other than the Gregorian, time zones (local
    # time comes from the system), date parsing, CBOR output, gestures, the fast SHA-3.
    -DFEATURE_mimetype=OFF -DFEATURE_xmlstream=OFF -DFEATURE_process=OFF
    -DFEATURE_filesystemwatcher=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
    -DFEATURE_commandlineparser=OFF -DFEATURE_proxymodel=OFF -DFEATURE_stringlistmodel=OFF
    -DFEATURE_jalalicalendar=OFF -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_timezone=OFF -DFEATURE_datetimeparser=OFF -DFEATURE_cborstreamwriter=OFF
    -DFEATURE_gestures=OFF -DFEATURE_sha3_fast=OFF
    # QtGui: HTML and CSS (every text of the window and its report is plain), PDF output, ODF and
    # Markdown text, animated images and pictures, the tray, sessions, undo stacks, the file
    # system model, PPM images, painting in 16 bits a channel and in floating point (the window
    # paints in 8).
    -DFEATURE_texthtmlparser=OFF -DFEATURE_cssparser=OFF -DFEATURE_pdf=OFF
    -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_movie=OFF -DFEATURE_picture=OFF -DFEATURE_systemtrayicon=OFF
    -DFEATURE_sessionmanager=OFF -DFEATURE_undocommand=OFF -DFEATURE_filesystemmodel=OFF
    -DFEATURE_imageformat_ppm=OFF -DFEATURE_raster_64bit=OFF
    -DFEATURE_raster_fp=OFF
    # QtWidgets: style sheets and the Fusion style (Windows' own styles draw the window), the
    # widgets and dialogs the window has none of, the completer (the program turns it off in its
    # boxes). Some stay because Qt's own code uses them whatever the choice: the main window with
    # its menu and tool bars (QtWidgets' compatibility code); the spin box, the input dialog, the
    # table and tree views, the tab bar and tab widget (the Vista style); QSettings (QtCore's
    # module header); the CBOR reader (plugins' metadata). Drag and drop needs XPM images (its
    # cursors), input methods (Chinese typed through the system's IME) need QLibrary.
    -DFEATURE_style_stylesheet=OFF -DFEATURE_style_fusion=OFF -DFEATURE_mdiarea=OFF
    -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF -DFEATURE_statusbar=OFF -DFEATURE_splitter=OFF
    -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_undoview=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF
    -DFEATURE_textbrowser=OFF -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF
    -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF
    -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_treewidget=OFF
    -DFEATURE_tablewidget=OFF -DFEATURE_listwidget=OFF
    -DFEATURE_completer=OFF -DFEATURE_fscompleter=OFF
    -DFEATURE_scroller=OFF
    -DFEATURE_progressbar=OFF
)
case $upstream in
6.4.*)
    # Direct2D is a platform plugin of its own that the program does not use. Qt 6.4 builds its
    # DirectWrite 3 font database only along with Direct2D, yet the windows plugin refers to it
    # whenever DirectWrite 3 is on: the two go off together. Plain DirectWrite stays, for the
    # windows plugin's font engine.
    choices+=(-DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF)
    # The graphics view and its effects, and the command link button: Qt 6.8's Windows 11 style
    # uses them whatever the choice; Qt 6.4's styles do not.
    choices+=(-DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
        -DFEATURE_commandlinkbutton=OFF)
    # Regular expressions (PCRE2): nothing of the window's matches patterns, yet every program
    # holds the engine, as QVariant can carry one. Qt 6.4 requires the PCRE2 package even without
    # them, which the second switch waives; Qt 6.8 describes PCRE2 in its bill of materials
    # whatever the choice and stops without it, so there they stay.
    choices+=(-DFEATURE_regularexpression=OFF -DCMAKE_DISABLE_FIND_PACKAGE_WrapPCRE2=ON)
    ;;
*)
    # Qt 6.8 and later keep Direct2D and DirectWrite 3 on: their font database defines its loader
    # of font data only where DirectWrite and Direct2D are both on, yet uses it wherever
    # DirectWrite is (with Direct2D off, GCC 14 stops at qwindowsfontdatabasebase.cpp: "invalid
    # application of 'sizeof' to incomplete type 'QCustomFontFileLoader'"). The Direct2D platform
    # plugin is built but not linked into the program. Its Windows 11 style asks for the
    # application's style sheet whatever the choice: style sheets stay, with the CSS parser
    # they are read with.
    choices+=(-DFEATURE_cssparser=ON -DFEATURE_style_stylesheet=ON)
    ;;
esac
if [ "${1:-}" = --choices ]; then
    printf '%s\n' "${choices[@]}"
    exit 0
fi

# What a cache holds beside the libraries is part of its name too, so that a cache made before
# it held them is made anew: the Debian source it was built from, and what each library object
# was built from with the attribution files that cover it (the release's notices come from these).
holds="libraries, Debian source, inputs of each object, attributions"
key=$(printf '%s\n' "$version" "${choices[@]}" "$holds" | cat - "$toolchain" | sha256sum | cut -c1-12)
cache=${KANDOREX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kandorex-windows}
prefix="$cache/qt-$upstream-$key"

if [ -f "$prefix/.complete" ]; then
    echo "Qt $version for Windows: reusing $prefix" >&2
    echo "$prefix"
    exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
cd "$work"

# shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Origin: Debian' 'Identifier: Packages' | sort -u >apt/sources.list
if [ ! -s apt/sources.list ]; then
    echo "No Debian repository in apt's lists: run apt-get update first." >&2
    exit 1
fi
apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "Debug::NoLocking=true" -o "APT::Sandbox::User=$(id -un)")
echo "Fetching the source of qt6-base $version" >&2
apt-get "${apt_private[@]}" -qq update
apt-get "${apt_private[@]}" -qq source --only-source "qt6-base=$version" >source.log 2>&1 ||
    { cat source.log >&2; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
# The build itself, as the relink kit gives it to users: the Debian source's time for Qt's
# resources (not the time the Windows command sets for the program's release), no build path.
echo "Building Qt for Windows (about 10 minutes on two cores; log in $work/build.log)" >&2
started=$(date +%s)
"$root/scripts/windows/build-qt.sh" "$src" "$prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "${choices[@]}" >build.log 2>&1 || { tail -n 60 build.log >&2; exit 1; }
# How long it took, and on how many cores, for the size benchmark (bench/windows-size.sh).
echo $(($(date +%s) - started)) >"$prefix/build-seconds"
nproc >"$prefix/build-cores"

# The release carries the exact source Qt was built from (LGPL-3.0's Corresponding Source), and
# notices for just what its link takes from Qt: from the build, what each installed object was
# made of, and the attribution files of Qt's source.
mkdir -p "$prefix/source"
dsc=$(find . -maxdepth 1 -name 'qt6-base_*.dsc' | head -n1)
/usr/bin/python3 -B - "$root/scripts/windows" "$dsc" "$prefix/source" <<'PYTHON'
import os, shutil, sys
sys.path.insert(0, sys.argv[1])
from licences.packages import read_dsc
dsc, target = sys.argv[2:]
for name in [os.path.basename(dsc), *read_dsc(dsc)["files"]]:
    shutil.copy(os.path.join(os.path.dirname(dsc), name), target)
PYTHON
/usr/bin/python3 "$root/scripts/windows/notices.py" qt-inputs --build build --source "$src" --prefix "$prefix"

cp build.log "$prefix/build.log"
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
echo "$prefix"
