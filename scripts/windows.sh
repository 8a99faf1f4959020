#!/usr/bin/env bash
# Installs what is missing, builds Qt for Windows once (kept in a cache outside the clone), builds
# the Windows program and its tests with Debian's MinGW-w64, runs the tests under wine, and leaves
# in dist/ the self-contained Kandorex.exe, a zip of it and the MSI installer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=deps.sh
. "$root/scripts/deps.sh"
# shellcheck source=windows/configure.sh
. "$root/scripts/windows/configure.sh"

# shellcheck disable=SC2086
kandorex_ensure_packages $KANDOREX_BUILD_PACKAGES $KANDOREX_WINDOWS_PACKAGES

qt=$("$root/scripts/windows/qt.sh" | tail -n1)

# The zip and the installer (made by the build) carry the time of the last commit, not today's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

build="$root/build-windows"
kandorex_windows_configure "$root" "$build" "$qt"
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"

version=$(sed -n 's/^project(Kandorex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/Kandorex.exe" "$dist/Kandorex.exe"
# The zip keeps no time but the sources' and no owner: two builds give the same zip.
touch -d "@$SOURCE_DATE_EPOCH" "$dist/Kandorex.exe"
(cd "$dist" && TZ=UTC zip -q -X "Kandorex-$version-windows-x64.zip" Kandorex.exe)
cp "$build/Kandorex-$version-x64.msi" "$dist/"

# The tests run in a Windows of their own: a fresh wine prefix, its wineserver started here, before
# ctest, with no pipe of ctest's to hold open; under Xvfb, as a Windows program needs a display.
# shellcheck source=xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=wine.sh
. "$root/scripts/wine.sh"
x_session_cleanup() { stop_wine_prefix; }
start_x_session
echo "Setting up a wine prefix for the tests"
start_wine_prefix "$WORK/wine"
# One at a time: wine keeps the user's locale in the prefix's registry, and a test started under
# another LC_ALL rewrites it for every program of the prefix running beside it.
ctest --test-dir "$build" --output-on-failure
ls -l "$dist"
