#!/usr/bin/env bash
# Builds the Windows installer from packaging/windows/Kandorex.wxs with wixl.
#
#   scripts/windows/msi.sh EXE ICO LICENCES OUT.msi
#
# LICENCES is the folder of licence texts and notices the build writes beside the program; the
# installer puts it into the program's folder.
# The version is the project's (CMakeLists.txt) unless KANDOREX_VERSION names another. The same
# inputs and SOURCE_DATE_EPOCH (by default the time of the last commit, or without git that of the
# last debian/changelog entry) give the same bytes.
set -euo pipefail
usage="usage: msi.sh EXE ICO LICENCES OUT.msi"
exe=$(realpath "${1:?$usage}")
ico=$(realpath "${2:?$usage}")
licences=$(realpath "${3:?$usage}")
out=$(realpath -m "${4:?$usage}")
root=$(cd "$(dirname "$0")/../.." && pwd)
wxs="$root/packaging/windows/Kandorex.wxs"

# shellcheck source=../deps.sh
. "$root/scripts/deps.sh"
kandorex_ensure_packages wixl msitools faketime dpkg-dev

version=${KANDOREX_VERSION:-$(sed -n 's/^project(Kandorex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[ -n "$version" ] || { echo "msi.sh: no version in CMakeLists.txt" >&2; exit 1; }
# shellcheck source=configure.sh
. "$root/scripts/windows/configure.sh"
kandorex_source_date_epoch "$root"

# A GUID in RFC 4122's version-5 layout from the SHA-1 of a text: the same text, the same GUID.
guid_of() {
    local h
    h=$(printf '%s' "$1" | sha1sum)
    printf '%s-%s-5%s-%x%s-%s\n' "${h:0:8}" "${h:8:4}" "${h:13:3}" $((0x${h:16:1} & 3 | 8)) \
        "${h:17:3}" "${h:20:12}" | tr 'a-f' 'A-F'
}
# Each version is a product of its own, which is what lets a major upgrade replace it; the
# package code names these exact contents.
product_code=$(guid_of "Kandorex product $version")
contents=$(cat "$wxs" "$exe" "$ico" "$licences"/* | sha256sum)
package_code=$(guid_of "$contents $version $SOURCE_DATE_EPOCH")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# wixl 0.101 finds sources only by relative path, and the cabinet keeps each file's time.
cp "$exe" "$stage/Kandorex.exe"
cp "$ico" "$stage/Kandorex.ico"
cp -r "$licences" "$stage/licenses"
touch -d "@$SOURCE_DATE_EPOCH" "$stage/Kandorex.exe" "$stage/Kandorex.ico" "$stage/licenses"/*
# The database's codepage: wixl leaves it unset and converts strings with the codepage of
# WINDOWS_LANGUAGE (Chinese strings are dropped under any other); msibuild then records 936.
printf '\r\n\r\n936\t_ForceCodepage\r\n' >"$stage/_ForceCodepage.idt"
export WINDOWS_LANGUAGE=zh_CN TZ=UTC
cd "$stage"

run() { printf '+'; printf ' %q' "$@"; echo; "$@"; }
echo "in $stage, with copies of $exe, $ico and $licences, WINDOWS_LANGUAGE=$WINDOWS_LANGUAGE TZ=$TZ:"
# wixl stamps the summary with the time it runs; a frozen clock makes that SOURCE_DATE_EPOCH.
run env NO_FAKE_STAT=1 faketime "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" \
    wixl -a x64 -D "Version=$version" -D "ProductCode=$product_code" \
    -D ExePath=Kandorex.exe -D IconPath=Kandorex.ico -o out.msi "$wxs"

# wixl draws a random package code and writes the template as x64;1033 whatever the product's
# language; msibuild sets both, keeping the subject and author wixl wrote.
summary=$(msiinfo suminfo out.msi)
subject=$(sed -n 's/^Subject: //p' <<<"$summary")
author=$(sed -n 's/^Author: //p' <<<"$summary")
run msibuild out.msi -i _ForceCodepage.idt -s "$subject" "$author" "x64;2052" "{$package_code}"

# A string that does not fit the codepage is left out without a word: every Start-menu entry
# must still have its name, every launch condition its message.
missing=$(
    msiinfo export out.msi Shortcut | tr -d '\r' | awk -F '\t' 'NR > 3 && $3 == "" { print "Shortcut " $1 }'
    msiinfo export out.msi LaunchCondition | tr -d '\r' | awk -F '\t' 'NR > 3 && $2 == "" { print "LaunchCondition " $1 }'
)
if [ -n "$missing" ]; then
    echo "msi.sh: strings lost on the way into the database: $missing" >&2
    exit 1
fi
mv out.msi "$out"
echo "built $out (version $version, product $product_code, package $package_code)"
