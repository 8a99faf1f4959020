#!/usr/bin/env bash
# Builds Kandorex.exe a second time, from a copy of the sources at another path, and compares it
# with the first, byte for byte: whoever builds the same sources gets the same program, whatever
# the folder, the day or the files' dates.
set -euo pipefail
source=${1:?usage: reproducible.sh SOURCE QT_PREFIX PATH/TO/Kandorex.exe}
qt=${2:?usage: reproducible.sh SOURCE QT_PREFIX PATH/TO/Kandorex.exe}
first=${3:?usage: reproducible.sh SOURCE QT_PREFIX PATH/TO/Kandorex.exe}
# shellcheck source=../../scripts/windows/configure.sh
. "$source/scripts/windows/configure.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/another/place/kandorex"
mkdir -p "$copy"
# The files a clone holds, uncommitted changes included; each gets today's date. A source tree
# unpacked from an archive has no git: all of it but the build folders and the release.
if command -v git >/dev/null && [ -e "$source/.git" ]; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && tar -cf - --null -T -) | tar -xf - -C "$copy"
else
    (cd "$source" && tar -cf - --exclude='./build*' --exclude=./dist .) | tar -xf - -C "$copy"
fi
kandorex_windows_configure "$copy" "$copy/build" "$qt" -DBUILD_TESTING=OFF
cmake --build "$copy/build" --target Kandorex --parallel "$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; echo "FAIL: the second build failed"; exit 1; }

# No path of the machine that built it: not the sources', the build's, nor Qt's (the prefix that
# QtCore carries), which would hold a builder's home and make every builder's program differ.
for path in "$source" "$(dirname "$first")" "$qt"; do
    if grep -a -q -F "$path" "$first"; then
        echo "FAIL: Kandorex.exe holds the build machine's path $path:"
        strings -n 8 "$first" | grep -F "$path" | head -n 5
        exit 1
    fi
done
echo "PASS: no path of the build machine in Kandorex.exe"

if cmp "$first" "$copy/build/Kandorex.exe"; then
    echo "PASS: both builds of Kandorex.exe are identical ($(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16))"
else
    echo "FAIL: the second build differs from the first"
    cmp -l "$first" "$copy/build/Kandorex.exe" | head -n 20
    exit 1
fi
