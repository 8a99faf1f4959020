# Sourced by the run and test scripts: installs the Debian packages a step needs, when missing.
# `apt-get update` runs at most once, and only when something has to be installed.

kandorex_missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

kandorex_ensure_packages() {
    local missing
    missing=$(kandorex_missing_packages "$@" | tr '\n' ' ')
    missing=${missing% }
    [ -z "$missing" ] && return 0

    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Kandorex needs these Debian packages, or their equivalents on this system: $missing" >&2
        return 1
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo"
        else
            echo "Missing packages. Install them with:" >&2
            echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
            return 1
        fi
    fi
    echo "Installing: $missing"
    # The lock timeout waits for another apt or dpkg on this machine instead of failing at once.
    local apt="$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600"
    # shellcheck disable=SC2086
    $apt update -qq && $apt install -y -qq --no-install-recommends $missing
}

# What building and running the window needs.
# The toolkit's translations give its own texts (context menus, the report's buttons) the user's
# language; lrelease (qt6-l10n-tools) compiles the program's own catalogue of them, which the
# Windows program carries and the window tests check.
KANDOREX_BUILD_PACKAGES="cmake make g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-arphic-ukai fonts-wqy-microhei qt6-translations-l10n qt6-l10n-tools"
# What the tests need on top: GoogleTest and Google Benchmark; a real X server driven by xdotool,
# with xkbevd to hear its bell; weston with Qt's Wayland platform, the Wayland clipboard tools and
# screenshots (xwd, ImageMagick); strace and a session bus; the desktop-file and AppStream
# validators; the Debian package build (build-essential and debhelper), its checks (lintian, and
# hardening-check from devscripts); clang with its sanitizer and libFuzzer runtimes; the
# accessibility bus, its Python client and the Orca screen reader with speech-dispatcher (whose
# generic module writes speech to a file).
# Braille: brltty, whose TTY driver draws the braille display in a terminal of tmux.
# Licensing: reuse, which checks that every file of the repository says its copyright and licence
# (LICENSES/ and .reuse/dep5), and git, through which it leaves out what git ignores; Debian's
# python3-debian and python3-license-expression, with which the tests of the Windows release's
# licence tooling read Debian's source packages and copyright files and check licence expressions.
KANDOREX_TEST_PACKAGES="libgtest-dev libbenchmark-dev xvfb xauth xdotool xclip x11-utils x11-xkb-utils weston qt6-wayland wl-clipboard x11-apps imagemagick strace dbus desktop-file-utils appstream build-essential debhelper dpkg-dev file lintian devscripts clang libclang-rt-dev at-spi2-core python3-pyatspi orca speech-dispatcher brltty tmux reuse git python3-debian python3-license-expression"
# What the Windows program needs on top of the build packages: Debian's MinGW-w64 cross compiler
# (POSIX threads), Ninja and Perl for building Qt for Windows from Debian's own qt6-base source
# (apt-get source: dpkg-dev, xz-utils), wine to run the Windows tests, a real X server driven by
# xdotool for the end-to-end test (xkbevd hears the bell), wixl and msitools for the installer
# (faketime pins the time wixl stamps on it), binutils and xxd to look inside it,
# icoutils to read the program's own resources, zip and unzip; osslsigncode to sign the release
# and check signatures, with openssl making the signing test's throwaway certificates; git, with
# which the reproducibility test copies the sources; googletest, the source of GoogleTest, built
# for Windows with the core tests; Debian's python3, which reads the linker's map and Qt's
# attribution files for the release's notices and bill of materials (its licence expressions
# checked against the SPDX list by python3-license-expression; Qt's Debian source package and the
# runtime's copyright files read by python3-debian), and makes the relink kit; fonts-wine, the
# faces every Windows has (Tahoma, MS Sans Serif), so that fonts resolve under wine as on Windows.
KANDOREX_WINDOWS_PACKAGES="python3 python3-license-expression python3-debian googletest g++-mingw-w64-x86-64-posix ninja-build perl dpkg-dev xz-utils wine wine64 fonts-wine xvfb xauth xdotool xclip x11-utils x11-xkb-utils msitools wixl faketime binutils xxd icoutils zip unzip osslsigncode openssl git"
