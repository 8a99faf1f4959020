#!/bin/sh
# Builds Qt for 64-bit Windows from an unpacked Debian qt6-base source (dpkg-source -x, Debian's
# patches applied) and installs it into PREFIX. The Windows command builds the release's Qt with it
# (scripts/windows/qt.sh), and the relink kit carries it, so that a user who builds the published
# source, unchanged, gets the same libraries and relinks the released program byte for byte.
#
#   build-qt.sh SOURCE PREFIX CMAKE-OPTION...
#
# The options are Qt's configure choices with the toolchain file (-DCMAKE_TOOLCHAIN_FILE=...).
# The build folder is SOURCE's sibling "build"; its log goes to standard output.
set -eu
usage="usage: build-qt.sh SOURCE PREFIX CMAKE-OPTION..."
src=$(cd "${1:?$usage}" && pwd -P)
prefix=${2:?$usage}
shift 2
work=$(dirname "$src")

# Qt's own resources carry a time: the Debian source's (its latest changelog entry), not the
# files' dates nor today, so that one Qt version builds the same libraries whenever it is built.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -STimestamp -l "$src/debian/changelog")
export SOURCE_DATE_EPOCH
# No build path in what the libraries carry: the folder of the source and build folders is /qt
# wherever a path goes in. Given through the environment, which CMake puts before the toolchain's
# own (hardening) flags instead of over them.
CFLAGS="-ffile-prefix-map=$work=/qt"
CXXFLAGS="-ffile-prefix-map=$work=/qt"
export CFLAGS CXXFLAGS

echo "Configuring Qt for Windows in $work/build"
cmake -S "$src" -B "$work/build" -G Ninja "$@"
echo "Building Qt for Windows"
cmake --build "$work/build" --parallel "$(nproc 2>/dev/null || echo 2)"
echo "Installing Qt for Windows into $prefix"
cmake --install "$work/build" --prefix "$prefix"
