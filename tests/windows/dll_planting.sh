#!/usr/bin/env bash
# DLL planting: a user runs Kandorex.exe from a folder that someone else can write to (Downloads,
# an unpacked zip), in which an attacker has put DLLs named like system ones. Windows looks in the
# program's own folder first for every DLL that is not a KnownDLL, so an import of such a DLL
# runs the attacker's code in the program. Kandorex.exe imports none of them directly and loads
# them from the system folder only.
#
#   tests/windows/dll_planting.sh PATH/TO/Kandorex.exe
#
# In a fresh wine prefix under Xvfb, the program is copied into a folder of its own, and beside
# it goes a stand-in for each of the eleven DLLs it uses that are not KnownDLLs: a DLL that notes
# each program it is loaded into and passes every call on to the system's copy, exporting what
# the system's copy exports and whatever Kandorex.exe imports from it (import directory and
# delay imports alike). Wine is told to prefer such copies to its own (name=n,b). The test fails
# when a planted copy ran inside the program, when the window does not open, or when the import
# directory names one of the eleven.
set -euo pipefail
usage="usage: dll_planting.sh PATH/TO/Kandorex.exe"
exe=$(realpath "${1:?$usage}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mingw=x86_64-w64-mingw32

# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
require_tools scripts/windows.sh Xvfb xdotool wine wineserver winepath cc \
    "$mingw-gcc-posix" "$mingw-objdump"
[ -f "$exe" ] || { echo "FAIL: no program at $exe" >&2; exit 1; }
program=$(basename "$exe")
# shellcheck source=../../scripts/wine.sh
. "$root/scripts/wine.sh"
# shellcheck disable=SC2317 # called by end_x_session
x_session_cleanup() { stop_wine_prefix; }
start_x_session
start_wine_prefix "$WORK/wine"

dlls=(version dwmapi uxtheme userenv winmm netapi32 wtsapi32 authz d3d11 d3d9 dxgi)
# Wine 8's own user32 loads version.dll while the process starts, and its comdlg32 and comctl32
# load uxtheme.dll at times, all before any code of the program runs (its TLS callbacks
# included): a planted copy of either runs in a guarded program too. Under wine those two are
# judged by the import table alone, which is the program's own doing.
loaded_by_wine() { [ "$1" = version ] || [ "$1" = uxtheme ]; }

passed=0 failed=0
pass() { echo "$1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    exit $((failed > 0))
}

# --- What the program imports, from its import directory and its delay-import descriptors.
cc -O2 -o "$WORK/pe_tables" "$here/planting/pe_tables.c"
"$mingw-objdump" -p "$exe" >"$WORK/headers"
# DLL<TAB>function (or #ordinal) for each entry of the import directory. binutils 2.40 (Debian 12)
# writes "vma<TAB>hint name", 2.44 (Debian 13) "vma  ordinal hint name"; an import by ordinal has
# the name <none>, its ordinal second either way.
awk '/^The Import Tables/ { within = 1; next }
    within && /^[A-Za-z]/ { within = 0 }
    within && /^\tDLL Name: / { dll = $3; next }
    within && dll != "" && /^\t[0-9a-f]+[ \t]/ && $2 != "Ordinal" {
        if ($NF == "<none>") print dll "\t#" $2; else print dll "\t" $NF
    }' "$WORK/headers" >"$WORK/direct"
"$WORK/pe_tables" delay "$exe" >"$WORK/delayed"
if [ ! -s "$WORK/direct" ]; then
    echo "FAIL: no import directory read from $program; objdump said:" >&2
    sed -n '/Import Tables/,/^$/p' "$WORK/headers" >&2
    exit 1
fi
# The import directory in full (of the eleven, each function too), then every delay import.
echo "Import directory of $program (objdump -p):"
cut -f1 "$WORK/direct" | uniq -c | while read -r count imported_dll; do
    echo "  $imported_dll: $count functions"
    for dll in "${dlls[@]}"; do
        if [ "${imported_dll,,}" = "$dll.dll" ]; then
            awk -F '\t' -v d="$imported_dll" '$1 == d { print "      " $2 }' "$WORK/direct"
        fi
    done
done
echo "Delay imports of $program (delay-import descriptors):"
if [ -s "$WORK/delayed" ]; then
    cut -f1 "$WORK/delayed" | sort -fu | while read -r dll; do
        echo "  $dll: $(awk -F '\t' -v d="$dll" '$1 == d { printf " %s", $2 }' "$WORK/delayed")"
    done
else
    echo "  none"
fi

# --- A stand-in for each of the eleven, built here from planting/planted.c.
app="$WORK/app"
canary="$WORK/canary"
mkdir -p "$app" "$canary"
cp "$exe" "$app/$program"
for dll in "${dlls[@]}"; do
    gen="$WORK/gen/$dll"
    mkdir -p "$gen"
    system_copy="$WINEPREFIX/drive_c/windows/system32/$dll.dll"
    [ -f "$system_copy" ] || { echo "FAIL: wine has no $dll.dll in $system_copy" >&2; exit 1; }
    "$WORK/pe_tables" exports "$system_copy" >"$gen/system_exports"
    cat "$WORK/direct" "$WORK/delayed" | awk -F '\t' -v d="$dll.dll" 'tolower($1) == d { print $2 }' |
        sort -u >"$gen/imported"
    # forward.h (the exports' names or ordinals, and a stub each) and the .def that exports them:
    # the system copy's exports with their own ordinals, then what the program imports beyond them.
    awk -F '\t' -v dll="$dll" -v def="$gen/$dll.def" -v header="$gen/forward.h" '
        FNR == NR { n++; ordinal[n] = $1; name[n] = $2; by_ordinal[$1] = 1; if ($2 != "") by_name[$2] = 1; next }
        /^#/ { o = substr($0, 2); if (!(o in by_ordinal)) { n++; ordinal[n] = o; name[n] = ""; by_ordinal[o] = 1 } next }
        !($0 in by_name) {
            print dll ": the system copy lacks " $0 ", which the program imports; its stub returns 0" > "/dev/stderr"
            n++; ordinal[n] = ""; name[n] = $0; by_name[$0] = 1
        }
        END {
            if (n == 0) { print "FAIL: nothing to export for " dll > "/dev/stderr"; exit 1 }
            print "LIBRARY \"" dll ".dll\"\nEXPORTS" > def
            printf "#define KX_COUNT %d\nstatic const struct kx_target kx_targets[KX_COUNT] = {\n", n > header
            for (i = 1; i <= n; i++) {
                stub = "kx_stub_" (i - 1)
                if (name[i] != "") {
                    print "    " name[i] "=" stub (ordinal[i] != "" ? " @" ordinal[i] : "") > def
                    printf "    {\"%s\", 0},\n", name[i] > header
                } else {
                    print "    kx_ordinal_" ordinal[i] "=" stub " @" ordinal[i] " NONAME" > def
                    printf "    {0, %d},\n", ordinal[i] > header
                }
            }
            print "};\n__asm__(\".text\\n\"" > header
            for (i = 1; i <= n; i++)
                printf "    \".globl kx_stub_%d\\nkx_stub_%d: jmp *kx_slots+%d(%%rip)\\n\"\n", i - 1, i - 1, 8 * (i - 1) > header
            print ");" > header
        }' "$gen/system_exports" "$gen/imported"
    # No C runtime, no stack protector: DllMain is the entry point and kernel32 all it needs.
    "$mingw-gcc-posix" -O1 -fno-stack-protector -U_FORTIFY_SOURCE -fno-tree-loop-distribute-patterns \
        -shared -nostdlib -Wl,-e,DllMain -I "$gen" "-DKX_DLL=L\"$dll\"" \
        -o "$app/$dll.dll" "$here/planting/planted.c" "$gen/$dll.def" -lkernel32
    cp "$app/$dll.dll" "$canary/$dll.dll"
done
"$mingw-gcc-posix" -O1 -o "$canary/canary.exe" "$here/planting/canary.c" \
    -lversion -ldwmapi -luxtheme -luserenv -lwinmm -lnetapi32 -lwtsapi32 -lauthz -ld3d11 -ld3d9 -ldxgi

# Wine's own copies of the eleven come second to one found beside the program.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(IFS=,; echo "${dlls[*]}")=n,b"
echo "WINEDLLOVERRIDES=$WINEDLLOVERRIDES"
# Where each DLL came from goes to the program's log: wine's loaddll channel.
traced=-all,+loaddll
loaded_lines() { # log: the loader's lines for the eleven
    grep -aiE "[\\/]($(IFS='|'; echo "${dlls[*]}"))\.dll" "$1" | sed 's/^/    /' || true
}

# --- The test's check on itself: planted copies beside a program that imports the eleven
# directly are loaded and note it, and they pass calls on. Otherwise nothing below could fail.
mkdir -p "$WORK/canary-markers"
canary_status=0
markers=$(winepath -w "$WORK/canary-markers")
(cd "$canary" && KANDOREX_PLANTED_MARKERS=$markers WINEDEBUG=$traced timeout 120 wine canary.exe) >"$WORK/canary.log" 2>&1 || canary_status=$?
missing=()
for dll in "${dlls[@]}"; do
    grep -qi 'canary\.exe' "$WORK/canary-markers/$dll.txt" 2>/dev/null || missing+=("$dll")
done
if [ "$canary_status" -ne 0 ] || [ ${#missing[@]} -gt 0 ]; then
    fail "the stand-ins do not work here (exit status $canary_status; not loaded: ${missing[*]:-none}); the program was not tried"
    grep -av ':loaddll:' "$WORK/canary.log" | sed 's/^/    /' || true
    loaded_lines "$WORK/canary.log"
    finish
fi
pass "stand-ins checked: a program importing the eleven directly loads every planted copy, and calls reach the system's copies ($(grep -a 'imports;' "$WORK/canary.log" | tr -d '\r'))"

# --- The program, started from its own folder as Explorer starts it.
mkdir -p "$WORK/markers"
export KANDOREX_PLANTED_MARKERS
KANDOREX_PLANTED_MARKERS=$(winepath -w "$WORK/markers")
(cd "$app" && WINEDEBUG=$traced exec wine "./$program") >"$WORK/program.log" 2>&1 &
program_pid=$!
X_SESSION_PIDS+=("$program_pid")
window=$(wait_for_window 60)
if [ -n "$window" ]; then
    pass "the window opened beside the planted copies"
    # Closed as a user closes it, so that what it loads until it ends is noted too.
    xdotool windowfocus --sync "$window" key --delay 50 alt+F4 2>/dev/null || true
    # shellcheck disable=SC2016 # expanded by eval, at each try
    retry_for 300 eval '! kill -0 "$program_pid"' || echo "(the program did not end after Alt+F4; stopped)"
else
    fail "the window did not open beside the planted copies"
    grep -av ':loaddll:' "$WORK/program.log" | tail -n 30 | sed 's/^/    /' || true
fi
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true

for dll in "${dlls[@]}"; do
    marker="$WORK/markers/$dll.txt"
    if [ ! -s "$marker" ]; then
        pass "$dll: planted copy not loaded"
        continue
    fi
    into=$(tr -d '\r' <"$marker" | sed 's/.*\\//' | sort -u | paste -sd, | sed 's/,/, /g')
    if loaded_by_wine "$dll"; then
        echo "$dll: planted copy ran inside $into; wine itself loads it at start, so the import table decides"
    else
        fail "$dll: planted copy ran inside $into"
    fi
done

# --- The import directory: a DLL named there is loaded, from the program's folder first, before
# any of the program's own code could restrict the search.
for dll in "${dlls[@]}"; do
    if cut -f1 "$WORK/direct" | grep -qix "$dll\.dll"; then
        fail "$dll: in the import directory of $program"
    else
        pass "$dll: not in the import directory"
    fi
done

if [ "$failed" -gt 0 ]; then
    echo "Where wine loaded the eleven from, for $program:"
    loaded_lines "$WORK/program.log"
fi
finish
