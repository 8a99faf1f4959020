# shellcheck shell=bash
# Sourced by the Windows command and the reproducibility test: how the Windows program is
# configured, in one place, so that a second build is made exactly like the first.
#
# kandorex_windows_configure SOURCE BUILD QT_PREFIX [CMAKE_ARGS...]

# kandorex_source_date_epoch ROOT: exports SOURCE_DATE_EPOCH, the time the zip and the installer
# carry, unless the caller set it: the last commit's, or in a source tree without git (an unpacked
# archive) the last debian/changelog entry's.
kandorex_source_date_epoch() {
    local root=$1
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        if command -v git >/dev/null && [ -e "$root/.git" ]; then
            SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
        else
            SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -STimestamp -l "$root/debian/changelog")
        fi
    fi
    export SOURCE_DATE_EPOCH
}

kandorex_windows_configure() {
    local source=$1 build=$2 qt=$3
    shift 3
    # A build folder configured against another Qt (the cache before a Qt update or a change of
    # its choices) keeps that Qt's package folders in its CMake cache and would go on linking it.
    if [ -f "$build/CMakeCache.txt" ] &&
        ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
        echo "$build was configured against another Qt: configuring it afresh" >&2
        rm -rf "$build"
    fi
    mkdir -p "$build"
    # Debian's Qt 6.8 source leaves the plugins' CMake packages out of find_package(Qt6) unless
    # asked (QT_SKIP_AUTO_PLUGIN_INCLUSION), which suits its shared Qt; a static Qt must bring its
    # platform and style plugins into the program and its tests.
    # No time or path may reach the program: the same sources make the same bytes. The flags are
    # given through the environment, which CMake puts before the toolchain's own (the hardening)
    # instead of over them. Small code over fast, as in Qt's build: nothing the window does is hot.
    CXXFLAGS="-ffile-prefix-map=$source=. -ffile-prefix-map=$build=." \
        LDFLAGS="-static -s -Wl,--no-insert-timestamp" \
        cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_PREFIX_PATH="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" \
        -DKANDOREX_BUILD_BENCH=OFF \
        -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$source/tests/windows/under_wine.sh" \
        "$@" >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; return 1; }
}
