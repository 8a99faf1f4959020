#!/bin/sh
# pe-writable-idata.sh EXE: marks the .idata section of a PE image writable.
#
# The delay-load helper writes each function's address into the delay-load import address table
# at the first call. dlltool's delay-load import libraries put that table in .idata, which GNU ld
# made writable until binutils 2.42 and read-only since (Debian 13: 2.44), so the first
# delay-loaded call would fault. Setting IMAGE_SCN_MEM_WRITE on the section header restores the
# older layout bit for bit; an image whose .idata is writable already is left as it is.
set -eu
exe=$1
u16() { od -An -tu2 -j "$1" -N2 "$exe" | tr -d ' '; }
u32() { od -An -tu4 -j "$1" -N4 "$exe" | tr -d ' '; }
pe=$(u32 60)
sections=$(u16 $((pe + 6)))
table=$((pe + 24 + $(u16 $((pe + 20)))))
i=0
while [ "$i" -lt "$sections" ]; do
    header=$((table + 40 * i))
    if [ "$(dd if="$exe" bs=1 skip="$header" count=8 2>/dev/null | tr -d '\000')" = .idata ]; then
        flags=$(($(u32 $((header + 36))) | 0x80000000))
        # The characteristics, little-endian, written in place as octal escapes.
        # shellcheck disable=SC2059
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((flags & 255)) $((flags >> 8 & 255)) \
            $((flags >> 16 & 255)) $((flags >> 24 & 255)))" |
            dd of="$exe" bs=1 seek=$((header + 36)) conv=notrunc 2>/dev/null
    fi
    i=$((i + 1))
done
