#!/usr/bin/env bash
# What Windows and its users read from Kandorex.exe without starting it: a program of its own (no
# DLL beside it but the system's, no console window), hardened (only KnownDLLs bound at start,
# ASLR, DEP, stack protector, checked memory functions), its icons, its version block as Explorer's
# Details tab shows it, and the manifest Windows reads when it starts the program.
set -euo pipefail
exe=${1:?usage: exe_resources.sh PATH/TO/Kandorex.exe}
here=$(cd "$(dirname "$0")" && pwd)
objdump=x86_64-w64-mingw32-objdump
for tool in "$objdump" wrestool icotool iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; the Windows command installs it (scripts/windows.sh)" >&2
        exit 1
    fi
done
# shellcheck source=../system/e2e_checks.sh
. "$here/../system/e2e_checks.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

headers=$("$objdump" -p "$exe")
check "Windows GUI program, no console" "Windows GUI" \
    "$(sed -n 's/^Subsystem.*(\(.*\))/\1/p' <<<"$headers")"
# Every DLL it loads comes with Windows: none of the toolkit's or the compiler's.
foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -iE 'qt|gcc|stdc\+\+|winpthread|mingw' || true)
check "no DLL to ship beside it" "" "$foreign"

# What the loader binds before the program runs: Windows' KnownDLLs (10 and 11) alone, which it
# takes from the system folder whatever lies beside the program, and API sets, which it resolves
# to system DLLs without a search; everything else is delay-loaded once the program has narrowed
# the DLL search to that folder.
known_dlls='advapi32|clbcatq|combase|comdlg32|coml2|difxapi|gdi32|gdiplus|imagehlp|imm32|kernel32|'
known_dlls+='msctf|msvcrt|normaliz|nsi|ole32|oleaut32|psapi|rpcrt4|sechost|setupapi|shcore|shell32|'
known_dlls+='shlwapi|user32|wldap32|ws2_32|api-ms-win-.*'
unknown=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -viE "^($known_dlls)\.dll$" | paste -sd' ' || true)
check "imports bound at start are KnownDLLs only" "" "$unknown"
# Hardened as Debian hardens its own builds: ASLR with 64-bit entropy (and the relocations it
# needs), DEP, terminal-server aware; a stack protector and the checked string and memory
# functions, whose failure reports are linked in only where they are called.
characteristics=$((0x$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$headers")))
for flag in HIGH_ENTROPY_VA:0x0020 DYNAMIC_BASE:0x0040 NX_COMPAT:0x0100 TERMINAL_SERVER_AWARE:0x8000; do
    check "DllCharacteristics: ${flag%%:*}" "yes" \
        "$( ((characteristics & ${flag#*:})) && echo yes || echo no)"
done
relocations=$(sed -n 's/^Entry 5 [0-9a-f]* \([0-9a-f]*\) Base Relocation Directory.*/\1/p' <<<"$headers")
check "base relocations kept" "yes" "$( ((0x${relocations:-0} > 0)) && echo yes || echo no)"
check "stack protector linked in" "yes" \
    "$(grep -qa 'stack smashing detected' "$exe" && echo yes || echo no)"
check "checked string and memory functions linked in" "yes" \
    "$(grep -qa 'buffer overflow detected' "$exe" && echo yes || echo no)"

wrestool -x -t 14 "$exe" >"$WORK/icon.ico" 2>/dev/null || true
check "icons in the file" "16x16 8-bit, 32x32 8-bit" \
    "$(icotool -l "$WORK/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=\([0-9]*\).*/\1x\2 \3-bit/p' | paste -sd, | sed 's/,/, /g')"

# The version block's strings are UTF-16; each is looked for as its bytes.
wrestool -x --raw -t 16 "$exe" >"$WORK/version"
has_text() { # text
    local needle
    needle=$(printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n')
    od -An -tx1 -v "$WORK/version" | tr -d ' \n' | grep -q "$needle" && echo yes || echo no
}
for pair in "FileDescription=拼接电视墙面积计算器" "ProductName=Kandorex" "CompanyName=Kandorex" \
    "FileVersion=1.2" "ProductVersion=1.2" "OriginalFilename=Kandorex.exe"; do
    check "version block: ${pair%%=*} ${pair#*=}" "yes yes" "$(has_text "${pair%%=*}") $(has_text "${pair#*=}")"
done
# VS_FIXEDFILEINFO: its signature, then the file version 1.2.0.0 as two little-endian words.
check "fixed file version 1.2.0.0" "yes" \
    "$(od -An -tx1 -v "$WORK/version" | tr -d ' \n' | grep -q 'bd04effe0000010002000100' && echo yes || echo no)"

wrestool -x --raw -t 24 "$exe" >"$WORK/manifest"
manifest_has() { grep -qF "$1" "$WORK/manifest" && echo yes || echo no; }
check "manifest: Windows 10 and 11" "yes" "$(manifest_has '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}')"
check "manifest: per-monitor DPI awareness" "yes yes" \
    "$(manifest_has '>PerMonitorV2<') $(manifest_has '>true/pm<')"
check "manifest: no administrator rights asked" "yes" "$(manifest_has 'level="asInvoker"')"

echo "$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | wc -l) system DLLs; $(stat -c %s "$exe") bytes" >"$WORK/summary"
finish_checks "Kandorex.exe resources" "$WORK/summary"
