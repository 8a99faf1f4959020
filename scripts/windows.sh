#!/usr/bin/env bash
# Installs what is missing, builds Qt for Windows once (kept in a cache outside the clone), builds
# the Windows program and its tests with Debian's MinGW-w64, runs the tests under wine, and leaves
# in dist/ the self-contained Kandorex.exe, a zip of it with its licences, the MSI installer (both
# signed when KANDOREX_SIGN_PKCS12 names a certificate: scripts/windows/sign.sh), the relink kit,
# Qt's source (source/), the SPDX bill of materials and the SHA256SUMS of them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=deps.sh
. "$root/scripts/deps.sh"
# shellcheck source=windows/configure.sh
. "$root/scripts/windows/configure.sh"

# shellcheck disable=SC2086
kandorex_ensure_packages $KANDOREX_BUILD_PACKAGES $KANDOREX_WINDOWS_PACKAGES

# Every tool that this command and its tests call, each with the Debian package that brings it: a
# missing one (another system, a package without it) stops the command here, not after the long
# build of Qt.
tools=(
    cmake:cmake ninja:ninja-build perl:perl xz:xz-utils dpkg-source:dpkg-dev
    dpkg-parsechangelog:dpkg-dev cc:gcc x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64-posix
    x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
    x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64
    x86_64-w64-mingw32-objdump:binutils-mingw-w64-x86-64 wine:wine wineboot:wine wineserver:wine
    winepath:wine Xvfb:xvfb xdotool:xdotool xclip:xclip xwininfo:x11-utils xprop:x11-utils
    xkbevd:x11-xkb-utils xkbbell:x11-xkb-utils fc-list:fontconfig wixl:wixl msibuild:msitools
    msiinfo:msitools msiextract:msitools faketime:faketime strings:binutils xxd:xxd
    wrestool:icoutils icotool:icoutils iconv:libc-bin zip:zip unzip:unzip
    osslsigncode:osslsigncode openssl:openssl sha256sum:coreutils /usr/bin/python3:python3
)
# The reproducibility test copies the sources as git lists them, where there is git.
if [ -e "$root/.git" ]; then
    tools+=(git:git)
fi
missing=()
for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool%%:*} (Debian package ${tool#*:})")
done
# GoogleTest is built for Windows from its source, with the core tests.
[ -f /usr/src/googletest/CMakeLists.txt ] ||
    missing+=("/usr/src/googletest, GoogleTest's source (Debian package googletest)")
# The window tests resolve fonts as Windows does only with Windows' own faces in the prefix.
[ -f /usr/share/wine/fonts/sserife.fon ] ||
    missing+=("/usr/share/wine/fonts, the faces of Windows under wine (Debian package fonts-wine)")
if [ ${#missing[@]} -gt 0 ]; then
    echo "The Windows command cannot run without:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

# The zip and the installer (made by the build) carry the sources' time, not today's.
kandorex_source_date_epoch "$root"

qt=$("$root/scripts/windows/qt.sh" | tail -n1)

build="$root/build-windows"
kandorex_windows_configure "$root" "$build" "$qt"
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"

version=$(sed -n 's/^project(Kandorex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
zip="Kandorex-$version-windows-x64.zip" msi="Kandorex-$version-x64.msi"
kit="Kandorex-$version-windows-x64-relink-kit.zip" spdx="Kandorex-$version-windows-x64.spdx.json"
cp "$build/Kandorex.exe" "$dist/Kandorex.exe"
# Signed, when KANDOREX_SIGN_PKCS12 names a certificate (scripts/windows/sign.sh), before it goes
# into the zip and the installer. Unsigned, the release is the build's, byte for byte.
"$root/scripts/windows/sign.sh" "$dist/Kandorex.exe"
# The zip keeps no time but the sources' and no owner: two builds give the same zip. The
# program's licences travel in it, in the folder the build wrote for this link.
stage="$build/zip"
rm -rf "$stage"
mkdir -p "$stage"
cp "$dist/Kandorex.exe" "$stage/"
cp -r "$build/licenses" "$stage/licenses"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/Kandorex.exe" "$stage/Kandorex.exe" "$stage/licenses" \
    "$stage/licenses"/*
(cd "$stage" && TZ=UTC zip -q -X "$dist/$zip" Kandorex.exe licenses licenses/*)
if [ -n "${KANDOREX_SIGN_PKCS12:-}" ]; then
    # The build's installer holds the unsigned program: one made the same way around the signed
    # program, then signed itself.
    "$root/scripts/windows/msi.sh" "$dist/Kandorex.exe" "$root/packaging/windows/Kandorex.ico" \
        "$build/licenses" "$dist/$msi"
    "$root/scripts/windows/sign.sh" "$dist/$msi"
else
    cp "$build/$msi" "$dist/"
fi
# What LGPL-3.0 asks beside a program that links Qt statically: the program's own objects and the
# command that links them, for a user's relink with a changed Qt (the build makes the kit, as the
# notices name it by its checksum); and the exact source Qt was built from, Debian's source
# package. Both go where the notices say they are published.
cp "$build/$kit" "$dist/$kit"
mkdir -p "$dist/source"
cp "$qt/source"/* "$dist/source/"
# The bill of materials, from the data the notices were made from, with the released files' sums.
/usr/bin/python3 "$root/scripts/windows/notices.py" spdx --components "$build/components.json" \
    --qt "$qt" --terms "$root/LICENSES/LicenseRef-Kandorex.txt" --version "$version" \
    --out "$dist/$spdx" "$dist/Kandorex.exe" "$dist/$zip" "$dist/$msi" "$dist/$kit"
# What a user checks the download against (sha256sum -c SHA256SUMS, or Get-FileHash on Windows).
(cd "$dist" && sha256sum Kandorex.exe "$zip" "$msi" "$kit" "$spdx" source/* >SHA256SUMS)

# Wine names the Windows files it makes (the installer's Start-menu entry, named in Chinese) in the
# user's character set: a session with no locale (a minimal system, a clean environment) gets the
# one every Debian has.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LANG=C.UTF-8
    [ -z "${LC_ALL:-}" ] || export LC_ALL=C.UTF-8
fi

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
ls -l "$dist" "$dist/source"
