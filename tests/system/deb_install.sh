#!/usr/bin/env bash
# Builds the Debian package the way Debian does (dpkg-buildpackage on a copy of the source tree,
# and the source package beside it), installs it with apt-get, checks its hardening and starts the
# installed program in a real X server, then purges it and checks that nothing of it is left.
# Keeps the built files in OUT_DIR for the lintian test. Needs root or password-less sudo, as installing a package does.
set -euo pipefail
source=${1:?usage: deb_install.sh SOURCE_DIR OUT_DIR}
out=${2:?usage: deb_install.sh SOURCE_DIR OUT_DIR}
source=$(cd "$source" && pwd)
# Whatever an earlier run left there is not this run's package.
rm -rf "$out"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        sudo="sudo -n"
    else
        echo "SKIPPED LOUDLY: installing a .deb needs root or password-less sudo; run the test command so to cover it" >&2
        exit 77
    fi
fi
if dpkg-query -W -f='${Status}' kandorex 2>/dev/null | grep -q 'ok installed'; then
    echo "SKIPPED LOUDLY: kandorex is already installed here, and this test would purge it" >&2
    exit 77
fi
for tool in dpkg-buildpackage dh hardening-check Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/test.sh installs it)" >&2; exit 1; }
done

scratch=$(mktemp -d)
installed=""
cleanup() {
    if [ -n "$installed" ]; then
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq kandorex >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# A copy without what git ignores (the build folders, and dist/ with the Windows command's
# programs, which a source package must not carry), so the source tree stays as it was.
mkdir "$scratch/kandorex"
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./.cache --exclude=./dist \
    --exclude=./compile_commands.json -cf - . | tar -C "$scratch/kandorex" -xf -
# The tests that a package build runs are run by the test command already.
(cd "$scratch/kandorex" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck \
    dpkg-buildpackage -b -us -uc >"$scratch/build.log" 2>&1) || {
    tail -n 60 "$scratch/build.log" >&2
    echo "FAIL: dpkg-buildpackage" >&2
    exit 1
}
# The source package too, for lintian's checks of debian/ itself.
(cd "$scratch/kandorex" && dpkg-buildpackage -S -us -uc -d >"$scratch/source.log" 2>&1) || {
    tail -n 30 "$scratch/source.log" >&2
    echo "FAIL: dpkg-buildpackage -S" >&2
    exit 1
}
mkdir -p "$out"
cp "$scratch"/*.deb "$scratch"/*.changes "$scratch"/*.buildinfo "$scratch"/*.dsc "$scratch"/*.tar.* "$out"/
deb=$(ls "$out"/kandorex_*.deb)
echo "built: $(cd "$out" && ls)"

failures=0
check() { # what, then the command that must succeed
    local what=$1
    shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
check "Depends names the Qt widgets library" grep -q 'libqt6widgets6' <<<"$depends"
check "Depends names the Kai font" grep -q 'fonts-arphic-ukai' <<<"$depends"
check "debug symbols in their own package" test -n "$(ls "$out"/kandorex-dbgsym_*.deb 2>/dev/null)"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 || {
    cat "$scratch/apt.log" >&2
    echo "FAIL: apt-get install $deb" >&2
    exit 1
}
installed=yes
dpkg-query -L kandorex >"$scratch/files"
for file in /usr/bin/Kandorex /usr/share/applications/example.kandorex.Kandorex.desktop \
    /usr/share/metainfo/example.kandorex.Kandorex.metainfo.xml \
    /usr/share/icons/hicolor/16x16/apps/example.kandorex.Kandorex.png \
    /usr/share/icons/hicolor/32x32/apps/example.kandorex.Kandorex.png \
    /usr/share/icons/hicolor/scalable/apps/example.kandorex.Kandorex.svg \
    /usr/share/man/man1/Kandorex.1.gz /usr/share/doc/kandorex/copyright \
    /usr/share/doc/kandorex/changelog.gz; do
    check "installed $file" grep -qx "$file" "$scratch/files"
done
check "the installed program is stripped" sh -c 'LC_ALL=C file -L /usr/bin/Kandorex | grep -q ", stripped"'
# Debian's build flags reached every compiled file of the package (dh builds verbosely).
compiles=$(grep -E '/c\+\+ .* -o [^ ]+\.o -c ' "$scratch/build.log" || true)
check "the package build compiled something" test -n "$compiles"
flags="-fstack-protector-strong -D_FORTIFY_SOURCE= -Werror=format-security"
case "$(dpkg --print-architecture)" in
amd64 | i386) flags="$flags -fstack-clash-protection -fcf-protection" ;;
esac
for flag in $flags; do
    check "every compile has $flag" test -z "$(grep -vF -- "$flag" <<<"$compiles" || true)"
done
# hardening-check on the installed program. Two of its checks are heuristics that cannot pass
# for this program on Debian as it is, and are reported but not required:
# - fortify: the only fortifiable call left is memcpy inside std::string, whose sizes are unknown
#   at compile time, so no checked variant is ever used (the flag itself is checked above);
# - control flow: the linker marks a program IBT/SHSTK only when every object carries the mark,
#   and the C library's start files (Scrt1.o) do not, so no Debian program gets it.
relaxed="--nofortify"
if ! readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
    relaxed="$relaxed --nocfprotection"
fi
# Newer hardening-check (Debian 13) also asks every program for arm64's branch protection (BTI,
# PAC), which an x86 program cannot have, and arm64's for x86's: the other one is not required.
case "$(dpkg --print-architecture)" in
amd64 | i386) other=--nobranchprotection ;;
arm64) other=--nocfprotection ;;
*) other="" ;;
esac
options=$(hardening-check --help 2>&1 || true)
if [ -n "$other" ] && grep -q -- "$other" <<<"$options"; then
    relaxed="$relaxed $other"
fi
hardening-check /usr/bin/Kandorex >"$scratch/hardening" 2>&1 || true
sed 's/^/    /' "$scratch/hardening"
# shellcheck disable=SC2086
check "hardening-check $relaxed /usr/bin/Kandorex" hardening-check $relaxed --quiet /usr/bin/Kandorex

# The package's own autopkgtest, against what was just installed.
check "installed program: window and start-up line (debian/tests/start-up-line)" \
    "$scratch/kandorex/debian/tests/start-up-line"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq kandorex \
    >"$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log" >&2; exit 1; }
installed=""
check "purged: the package is unknown to dpkg" \
    sh -c '! dpkg-query -W -f="\${Status}" kandorex 2>/dev/null | grep -q installed'
left=""
while read -r path; do
    # Folders such as /usr/share/man stay for other packages; what the package alone owned goes.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [ "${path#/usr/share/doc/kandorex}" != "$path" ]; }; then
        left="$left $path"
    fi
done <"$scratch/files"
check "purged: nothing of the package left${left:+ (left:$left)}" test -z "$left"

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures failed"
    exit 1
fi
echo "package test: all checks passed"
