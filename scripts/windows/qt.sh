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
    # The offscreen platform plugin, which the window tests run on, draws text with FreeType:
    # the copy in Qt's source, as the cross build has no other.
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF
    # The bundled copies of what the cross build finds nowhere else.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
)
case $upstream in
6.4.*)
    # Direct2D is a platform plugin of its own that the program does not use. Qt 6.4 builds its
    # DirectWrite 3 font database only along with Direct2D, yet the windows plugin refers to it
    # whenever DirectWrite 3 is on: the two go off together. Plain DirectWrite stays, for the
    # windows plugin's font engine.
    choices+=(-DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF)
    ;;
*)
    # Qt 6.8 and later keep Direct2D and DirectWrite 3 on: their font database defines its loader
    # of font data only where DirectWrite and Direct2D are both on, yet uses it wherever
    # DirectWrite is (with Direct2D off, GCC 14 stops at qwindowsfontdatabasebase.cpp: "invalid
    # application of 'sizeof' to incomplete type 'QCustomFontFileLoader'"). The Direct2D platform
    # plugin is built but not linked into the program.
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
echo "Building Qt for Windows (about 20 minutes on two cores; log in $work/build.log)" >&2
"$root/scripts/windows/build-qt.sh" "$src" "$prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "${choices[@]}" >build.log 2>&1 || { tail -n 60 build.log >&2; exit 1; }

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
