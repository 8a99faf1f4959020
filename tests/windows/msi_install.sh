#!/usr/bin/env bash
# The Windows installer under wine, in a fresh prefix and a real X server: a silent per-machine
# install; the program started from its Start-menu entry, its result line read back; a silent
# removal after which nothing of it is left. Then the same package upgraded to a newer version
# built from the same sources (the old one must go), the old one refused over it, and the newer
# one removed as cleanly. The licence texts and notices the build wrote land beside the program.
#
#   tests/windows/msi_install.sh Kandorex-1.2-x64.msi LICENCES
set -euo pipefail
set -E
usage="usage: msi_install.sh MSI LICENCES"
msi=$(realpath "${1:?$usage}")
licences=$(realpath "${2:?$usage}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# A command that fails outside a check would end the script; it says so first.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR

for tool in wine wineboot wineserver winepath Xvfb xdotool xclip msiinfo msiextract strings xxd iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (Debian: wine wine64 xvfb xdotool xclip msitools binutils xxd)" >&2
        exit 1
    fi
done
[ -f "$msi" ] || { echo "FAIL: no installer at $msi" >&2; exit 1; }
[ -f "$licences/NOTICES.txt" ] || { echo "FAIL: no notices in $licences" >&2; exit 1; }

# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../../scripts/wine.sh
. "$root/scripts/wine.sh"
# shellcheck source=../system/e2e_checks.sh
. "$root/tests/system/e2e_checks.sh"
x_session_cleanup() { stop_wine_prefix; }
start_x_session
# Whatever wine writes into $HOME stays in the scratch folder.
export HOME="$WORK/home"
mkdir -p "$HOME"
echo "+ start_wine_prefix $WORK/prefix (HOME=$HOME)"
start_wine_prefix "$WORK/prefix"
drive_c="$WINEPREFIX/drive_c"
report="$WORK/report.log"
: >"$report"

# msiexec with a verbose log; prints its exit status (wine passes on its low 8 bits only).
msiexec_status() { # log-name msiexec-arguments...
    local log="$WORK/$1.log" status=0
    shift
    echo "+ wine msiexec $* /l*v $(winepath -w "$log")" >&2
    wine msiexec "$@" /l*v "$(winepath -w "$log")" >/dev/null 2>&1 || status=$?
    # The failed actions and errors go to the report printed when a check fails.
    { echo "== msiexec $*: exit $status"; grep -aE 'Return value 3|[Ee]rror|Note:' "$log" || true; } >>"$report"
    echo "$status"
}

# The product code, version and other properties of a package, from its Property table.
msi_property() { # msi name
    msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v n="$2" '$1 == n { print $2 }'
}

# Windows Installer's packed form of a GUID, as it names keys of its own registry.
packed_guid() {
    local g=${1//[\{\}-]/} out i
    out=$(rev <<<"${g:0:8}")$(rev <<<"${g:8:4}")$(rev <<<"${g:12:4}")
    for ((i = 16; i < 32; i += 2)); do
        out+=${g:i+1:1}${g:i:1}
    done
    echo "$out"
}

# A value as reg.exe shows it, or "absent".
reg_value() { # key name
    local out
    if out=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r'); then
        awk -v n="$2" '$1 == n { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print; found = 1 } END { if (!found) print "absent" }' <<<"$out"
    else
        echo absent
    fi
}
reg_key() { # key: present or absent
    if wine reg query "$1" >/dev/null 2>&1; then echo present; else echo absent; fi
}

# The Registry table's rows as "ROOT\key", name and value, parted by the unit separator (\037,
# which read does not merge as it does tabs), with the root as reg.exe spells it. The per-machine
# install puts HKMU (-1) in HKLM.
registry_rows() { # msi
    msiinfo export "$1" Registry | tr -d '\r' | awk -F '\t' 'NR > 3 {
        root = $2 == 0 ? "HKCR" : $2 == 1 ? "HKCU" : $2 == 3 ? "HKU" : "HKLM"
        print root "\\" $3 "\037" $4 "\037" $5 }'
}

# The registry of HKLM\Software and HKCU\Software as lines "[key]" and "[key] value", sorted.
registry_snapshot() { # file
    local hive flat
    for hive in 'HKLM\Software' 'HKCU\Software'; do
        flat="$WORK/export.reg"
        wine reg export "$hive" "$(winepath -w "$flat")" /y >/dev/null 2>&1
        iconv -f UTF-16 -t UTF-8 "$flat" | tr -d '\r' |
            awk '/^\[/ { key = $0; print key; next } NF && key != "" { print key " " $0 }'
    done | LC_ALL=C sort >"$1"
}
files_snapshot() { # file
    (cd "$drive_c" && find . | LC_ALL=C sort) >"$1"
}

# A text's UTF-16LE bytes as hex, to look for it inside a .lnk file.
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n'; }

install_dir="$drive_c/Program Files/Kandorex"
entry_name="拼接电视墙面积计算器"
caption='Kandorex-1.2 拼接电视墙  面积计算器'
version=$(msi_property "$msi" ProductVersion)
product=$(msi_property "$msi" ProductCode)
upgrade_code=$(msi_property "$msi" UpgradeCode)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
echo "package: $msi (version $version, product $product, upgrade code $upgrade_code)"
if [ -z "$product" ] || [ -z "$version" ]; then
    echo "FAIL: no ProductCode or ProductVersion in $msi" >&2
    exit 1
fi

# What the package ships, to compare with what lands on the disk.
mkdir -p "$WORK/packaged"
msiextract -C "$WORK/packaged" "$msi" >/dev/null
packaged_exe=$(find "$WORK/packaged" -name Kandorex.exe | head -n 1)
check "the package holds Kandorex.exe" "yes" "$([ -n "$packaged_exe" ] && echo yes || echo no)"
packaged_licences=$(dirname "$(find "$WORK/packaged" -name NOTICES.txt | head -n 1)")

files_snapshot "$WORK/files.before"
registry_snapshot "$WORK/registry.before"

# Where this msiexec puts the Start menu's Programs (ProgramMenuFolder), from its log. Windows
# puts it under ProgramData for a per-machine install; wine 8 keeps it in the user's profile
# whatever ALLUSERS says (a FIXME in its msi.dll).
programs_folder() { # log-name
    sed -n 's/^Property(S): ProgramMenuFolder = \(.*\)$/\1/p' "$WORK/$1.log" | tr -d '\r' | tail -n 1
}
# The Unix path of the Start-menu entry that the install logged as $1 made.
entry_path() { # log-name
    local folder
    folder=$(programs_folder "$1")
    [ -n "$folder" ] && echo "$(winepath -u "$folder")$entry_name.lnk"
}

# Everything the installed product must have; $1 is the log of the install that put it there.
check_installed() { # log-name version product-code
    local log=$1 version=$2 product=$3 arp="$uninstall_key\\$3" programs lnk icon target
    check "ALLUSERS=1: a per-machine install" "1" \
        "$(sed -n 's/^Property(S): ALLUSERS = //p' "$WORK/$log.log" | tr -d '\r' | tail -n 1)"
    check "C:\\Program Files\\Kandorex\\Kandorex.exe is the packaged file" "identical" \
        "$(if [ ! -f "$install_dir/Kandorex.exe" ]; then echo missing; elif cmp -s "$install_dir/Kandorex.exe" "$packaged_exe"; then echo identical; else echo different; fi)"
    # Every licence file the build wrote, the same bytes, and nothing else in the folder.
    check "C:\\Program Files\\Kandorex\\licenses holds the build's licence files" \
        "$(cd "$licences" && find . -type f | LC_ALL=C sort | xargs sha256sum)" \
        "$(cd "$install_dir/licenses" 2>/dev/null && find . -type f | LC_ALL=C sort | xargs sha256sum)"

    programs=$(programs_folder "$log")
    case "$programs" in
    "C:\\ProgramData\\"*) ;;
    *) echo "NOTE: this msiexec's ProgramMenuFolder is ${programs:-unknown}, not the all-users one under C:\ProgramData (wine 8 ignores ALLUSERS there; Windows does not)" ;;
    esac
    lnk=$(entry_path "$log" || true)
    check "Start-menu entry $entry_name.lnk" "present" "$([ -f "$lnk" ] && echo present || echo absent)"
    if [ -f "$lnk" ]; then
        # The .lnk keeps the target as an ANSI path and the icon and working folder as UTF-16.
        target=$(strings -a -n 8 "$lnk" | grep -m 1 -io '[a-z]:\\.*\.exe$' || true)
        check "Start-menu entry points at the installed program" 'C:\Program Files\Kandorex\Kandorex.exe' "$target"
        icon=$(strings -a -el -n 8 "$lnk" | grep -m 1 -io '[a-z]:\\.*\.ico$' || true)
        check "Start-menu entry's icon is the product's" "\\Installer\\$product\\Kandorex.ico, present" \
            "${icon#C:\\windows}, $([ -n "$icon" ] && [ -f "$(winepath -u "$icon")" ] && echo present || echo absent)"
        check "Start-menu entry's description" "计算拼接电视墙的总宽度、总高度和总面积" \
            "$(xxd -p "$lnk" | tr -d '\n' | grep -q "$(utf16_hex "计算拼接电视墙的总宽度、总高度和总面积")" && echo "计算拼接电视墙的总宽度、总高度和总面积" || echo "not in the .lnk")"
    fi

    check "Add/Remove Programs entry $arp" "present" "$(reg_key "$arp")"
    check "Add/Remove Programs name" "Kandorex" "$(reg_value "$arp" DisplayName)"
    check "Add/Remove Programs publisher" "Kandorex" "$(reg_value "$arp" Publisher)"
    check "Add/Remove Programs version" "$version" "$(reg_value "$arp" DisplayVersion)"
    # Add/Remove Programs shows an installed package's icon from its ProductIcon (ARPPRODUCTICON).
    icon=$(reg_value "HKLM\\Software\\Classes\\Installer\\Products\\$(packed_guid "$product")" ProductIcon)
    check "Add/Remove Programs icon" "\\Installer\\$product\\Kandorex.ico, present" \
        "${icon#C:\\windows}, $([ "$icon" != absent ] && [ -f "$(winepath -u "$icon")" ] && echo present || echo absent)"
    local key name value
    while IFS=$'\037' read -r key name value; do
        case "$name:$value" in
        # A name of +, - or * without a value stands for the key itself.
        [-+*]:) check "registry key $key" "present" "$(reg_key "$key")" ;;
        *) check "registry value $key\\$name" "present" "$([ "$(reg_value "$key" "$name")" != absent ] && echo present || echo absent)" ;;
        esac
    done < <(registry_rows "$msi")
}

# Nothing of a product left: files, Start-menu entry, registry (the package's own keys, the
# uninstall entry, Windows Installer's records of it), all against the state before the install.
check_removed() { # log-name product-code...
    local log=$1 product lnk new leftovers key name
    shift
    check "C:\\Program Files\\Kandorex removed" "absent" "$([ -e "$install_dir" ] && echo present || echo absent)"
    lnk=$(entry_path "$log" || true)
    check "Start-menu entry removed" "absent" "$([ -n "$lnk" ] && [ -e "$lnk" ] && echo present || echo absent)"
    for product in "$@"; do
        check "Add/Remove Programs entry $product removed" "absent" "$(reg_key "$uninstall_key\\$product")"
        check "C:\\windows\\Installer\\$product removed" "absent" \
            "$([ -e "$drive_c/windows/Installer/$product" ] && echo present || echo absent)"
    done
    while IFS=$'\037' read -r key _; do
        check "registry key $key removed" "absent" "$(reg_key "$key")"
    done < <(registry_rows "$msi" | cut -d $'\037' -f 1 | sort -u)

    # Every file and folder that was not there before. msiexec makes C:\windows\Installer, the
    # folder of Windows Installer's caches, which every Windows has.
    files_snapshot "$WORK/files.after"
    new=$(LC_ALL=C comm -13 "$WORK/files.before" "$WORK/files.after" | grep -vx './windows/Installer' || true)
    check "no file or folder left on C:" "" "$new"

    # Every registry key or value that was not there before and is this product's: one naming
    # Kandorex, its product, upgrade or component codes. Windows Installer leaves its own
    # folders (Installer\Products, \UpgradeCodes...) empty; wine adds keys of its own meanwhile.
    registry_snapshot "$WORK/registry.after"
    local names=(Kandorex "$(packed_guid "$upgrade_code")") component
    for product in "$@"; do
        names+=("${product//[\{\}]/}" "$(packed_guid "$product")")
    done
    while read -r component; do
        names+=("$(packed_guid "$component")")
    done < <(msiinfo export "$msi" Component | tr -d '\r' | tail -n +4 | cut -f 2)
    LC_ALL=C comm -13 "$WORK/registry.before" "$WORK/registry.after" >"$WORK/registry.new"
    # A component without a code has no packed name; grep must not take an empty pattern.
    printf '%s\n' "${names[@]}" | grep -v '^$' >"$WORK/names"
    leftovers=$(grep -iF -f "$WORK/names" "$WORK/registry.new") || [ $? -eq 1 ]
    check "no registry key or value of the product left" "" "$leftovers"
}

# --- Install, use and remove the package.
status=$(msiexec_status install /i "$(winepath -w "$msi")" /qn)
check "silent install: msiexec exit status" "0" "$status"
check_installed install "$version" "$product"

# Start it the way a user would: from its Start-menu entry.
lnk=$(entry_path install || true)
window=""
: >"$WORK/program.log"
if [ -f "$lnk" ]; then
    echo "+ wine start /unix $lnk"
    # start returns once the program runs; where it cannot start it, it shows a message box and
    # waits for a click that never comes.
    timeout 60 wine start /unix "$lnk" >"$WORK/program.log" 2>&1 || echo "wine start: exit $?" >>"$WORK/program.log"
    # As long as the other tests under wine give a busy machine.
    window=$(wait_for_window 60)
fi
if [ -n "$window" ]; then
    seen=yes
elif [ -f "$lnk" ]; then
    seen=no
else
    seen="no (no Start-menu entry to start it from)"
fi
check "program window appears" "yes" "$seen"
if [ -n "$window" ]; then
    check "window caption" "$caption" "$(xdotool getwindowname "$window" || true)"
    focus_window "$window" "the program started from its Start-menu entry"
    # The focus starts in a count box; two Tabs on is the result box.
    xdotool key --delay 50 Tab Tab ctrl+a ctrl+c
    # A fresh X server's clipboard is empty until the program copies into it.
    clipboard() { xclip -o -selection clipboard 2>/dev/null; }
    copied() { [ -n "$(clipboard)" ]; }
    retry_for 100 copied || true
    check "result line, copied from the result box" "总宽度4.06米×总高度3.05米=总面积12.39平方米" "$(clipboard || true)"
    # Closed as a user would, so that nothing of it holds a file during the removal.
    xdotool key --delay 50 alt+F4
    # The window on this X server, or the process in this prefix (another prefix may run one).
    running() {
        local pid
        xdotool search --name '^Kandorex-1\.2 ' >/dev/null 2>&1 && return 0
        for pid in $(pgrep -f 'Kandorex\\Kandorex\.exe' || true); do
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
        done
        return 1
    }
    retry_for 150 eval '! running' || true
    check "program closed with Alt+F4" "closed" "$(running && echo running || echo closed)"
fi

status=$(msiexec_status remove /x "$(winepath -w "$msi")" /qn)
check "silent removal: msiexec exit status" "0" "$status"
check_removed remove "$product"

# --- A newer version replaces this one, and this one does not replace the newer one.
newer_version="$version.1"
echo "+ KANDOREX_VERSION=$newer_version scripts/windows/msi.sh ... $WORK/newer.msi"
KANDOREX_VERSION=$newer_version SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)} \
    "$root/scripts/windows/msi.sh" "$packaged_exe" "$root/packaging/windows/Kandorex.ico" \
    "$packaged_licences" "$WORK/newer.msi" >"$WORK/newer.build.log" 2>&1 ||
    { cat "$WORK/newer.build.log" >&2; echo "FAIL: could not build the newer package" >&2; exit 1; }
newer_product=$(msi_property "$WORK/newer.msi" ProductCode)

status=$(msiexec_status reinstall /i "$(winepath -w "$msi")" /qn)
check "install $version again: msiexec exit status" "0" "$status"
status=$(msiexec_status upgrade /i "$(winepath -w "$WORK/newer.msi")" /qn)
check "upgrade to $newer_version: msiexec exit status" "0" "$status"
check "upgrade: the $version entry is gone" "absent" "$(reg_key "$uninstall_key\\$product")"
check_installed upgrade "$newer_version" "$newer_product"

# Refused by the launch condition: 1603, of which wine passes on 1603 mod 256.
status=$(msiexec_status downgrade /i "$(winepath -w "$msi")" /qn)
check "installing $version over $newer_version is refused" "$((1603 % 256))" "$status"
check "after the refusal $newer_version is still installed" "$newer_version" \
    "$(reg_value "$uninstall_key\\$newer_product" DisplayVersion)"
check "after the refusal $version is not installed" "absent" "$(reg_key "$uninstall_key\\$product")"

status=$(msiexec_status remove-newer /x "$(winepath -w "$WORK/newer.msi")" /qn)
check "silent removal of $newer_version: msiexec exit status" "0" "$status"
check_removed remove-newer "$product" "$newer_product"

cat "$WORK/program.log" >>"$report"
finish_checks "Windows installer" "$report"
