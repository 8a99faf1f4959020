#!/usr/bin/env bash
# The licences the Windows release carries, checked on the release folder that scripts/windows.sh
# leaves (before it runs the tests):
#  - what the program evidently contains, read from its own bytes, has its notice: a table of texts
#    that each bundled component leaves in Kandorex.exe, each with the notice heading it needs;
#  - nothing under the GPL-3.0 alone is in it: the toolkit's texts come from the program's own
#    catalogue, not from Debian's qtbase_*.qm;
#  - the zip and the installer hold the licence folder the build wrote, byte for byte, with the
#    program's terms as the repository has them and the LGPL-3.0 and GPL-3.0;
#  - the notices, the shipped terms and the kit's README name the address where this version's
#    relink kit and Qt's source are published, each file with its SHA-256, and nothing the tooling
#    writes of its own is left with a <...> placeholder;
#  - the SPDX document's checksums are those of the released files, and it names Qt by the Debian
#    version whose source is published;
#  - source/ is exactly the Debian source package its .dsc names, each file with the .dsc's sum.
#
#   tests/windows/release_licences.sh SOURCE DIST BUILD VERSION URL QT
#
# URL is the address the build gives the release's published files; QT the Qt prefix it linked.
#
# Exit status 77 (skipped) when DIST has no SHA256SUMS, as when ctest runs without
# scripts/windows.sh.
set -euo pipefail
usage="usage: release_licences.sh SOURCE DIST BUILD VERSION URL QT"
source=$(realpath "${1:?$usage}")
dist=$(realpath -m "${2:?$usage}")
build=$(realpath "${3:?$usage}")
version=${4:?$usage}
url=${5:?$usage}
qt=$(realpath "${6:?$usage}")

# shellcheck source=../../scripts/xvfb.sh
. "$source/scripts/xvfb.sh"
require_tools scripts/windows.sh unzip msiextract strings sha256sum /usr/bin/python3
if [ ! -f "$dist/SHA256SUMS" ]; then
    echo "SKIPPED: no $dist/SHA256SUMS; scripts/windows.sh writes the release before it runs the tests"
    exit 77
fi

# shellcheck source=../system/e2e_checks.sh
. "$source/tests/system/e2e_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

exe="$dist/Kandorex.exe" zip="$dist/Kandorex-$version-windows-x64.zip" msi="$dist/Kandorex-$version-x64.msi"
kit="$dist/Kandorex-$version-windows-x64-relink-kit.zip" spdx="$dist/Kandorex-$version-windows-x64.spdx.json"
licences="$build/licenses"
notices="$licences/NOTICES.txt"

# --- What the program's bytes show it holds, and the notice each needs. The left column is a text
# the component's code leaves in any program that links it; the right, the heading that its
# notice starts with in NOTICES.txt (the component's name in its qt_attribution.json, or the
# Debian package: the MinGW-w64 runtime, the C++ library). Both ways: a component the program
# holds has its notice, and one whose text is not in the program (FreeType; with Qt 6.4 PCRE2,
# with Qt 6.8 the sRGB profile: they left the link with the toolkit's unused parts) has none, as
# the notices follow the link.
# The embedded resources name their files in UTF-16, hence the second strings.
{ strings -a "$exe"; strings -a -e b "$exe"; } >"$work/strings"
# A notice's heading is the line under a rule of '=': the component's name and its version.
awk 'previous ~ /^=+$/ && !/^=+$/ { print } { previous = $0 }' "$notices" >"$work/headings"
heading() { # the name alone, or followed by one word: its version
    awk -v name="$1" '$0 == name || (index($0, name " ") == 1 && substr($0, length(name) + 2) !~ / /) { found = 1 }
        END { exit !found }' "$work/headings"
}
while IFS='|' read -r marker component; do
    [ -n "$marker" ] || continue
    noticed=$(heading "$component" && echo noticed || echo "no notice")
    if grep -qF -e "$marker" "$work/strings"; then
        check "\"$marker\" in Kandorex.exe: NOTICES.txt has $component" "noticed" "$noticed"
    else
        check "no \"$marker\" in Kandorex.exe: NOTICES.txt has no $component" "no notice" "$noticed"
    fi
done <<'TABLE'
inflate 1.|Data Compression Library (zlib)
libpng version|LibPNG
FREETYPE_PROPERTIES|Freetype 2
harfbuzz|HarfBuzz-NG
quantifier does not follow a repeatable item|PCRE2
Copyright International Color Consortium|sRGB color profile icc file
Sha3_256|Secure Hash Algorithm SHA-3 - Keccak
Blake2s_256|BLAKE2 (reference implementation)
Mingw-w64 runtime failure|mingw-w64-x86-64-dev
basic_string::|g++-mingw-w64-x86-64-posix
TABLE
check "NOTICES.txt begins with Qt, by its Debian version" "Qt $(sed -n 's/^Version: //p' "$dist"/source/*.dsc) " \
    "$(grep -m1 '^Qt ' "$notices" | cut -d'(' -f1)"

# --- The toolkit's texts: the program's own catalogue (ui/translations/, the program's terms), not
# Debian's qtbase_*.qm (GPL-3.0 with an exception that does not reach data built into a program).
# The resource names are in UTF-16.
check "Kandorex.exe carries the program's own catalogue of the toolkit's texts" "carried" \
    "$(grep -qF kandorex_toolkit_zh_CN.qm "$work/strings" && echo carried || echo missing)"
check "Kandorex.exe carries none of Debian's qtbase_*.qm" "" \
    "$(grep -oE 'qtbase_[a-zA-Z_]+\.qm' "$work/strings" | sort -u | paste -sd' ')"
check "the notices name no translations package" "" \
    "$(grep -E '^qt6-translations' "$work/headings" || true)"

# --- The zip and the installer: the program with the licence folder the build wrote.
expected_licences=$(cd "$licences" && find . -type f | LC_ALL=C sort | xargs sha256sum)
unzip -q "$zip" -d "$work/zip"
check "the zip holds Kandorex.exe and licenses/, nothing else" \
    "$(printf '%s\n' ./Kandorex.exe ./licenses; cd "$licences" && find . -type f | sed 's|^\./|./licenses/|' | LC_ALL=C sort)" \
    "$(cd "$work/zip" && find . -mindepth 1 | LC_ALL=C sort)"
check "the zip's licence files are the build's" "$expected_licences" \
    "$(cd "$work/zip/licenses" 2>/dev/null && find . -type f | LC_ALL=C sort | xargs sha256sum)"
msiextract -C "$work/msi" "$msi" >/dev/null
packaged=$(dirname "$(find "$work/msi" -name NOTICES.txt | head -n1)")
check "the installer's licence files are the build's" "$expected_licences" \
    "$(cd "$packaged" 2>/dev/null && find . -type f | LC_ALL=C sort | xargs sha256sum)"
terms_size=$(stat -c %s "$source/LICENSES/LicenseRef-Kandorex.txt")
check "the shipped terms begin with the repository's LICENSES/LicenseRef-Kandorex.txt" "identical" \
    "$(cmp -s -n "$terms_size" "$licences/Kandorex.txt" "$source/LICENSES/LicenseRef-Kandorex.txt" && echo identical || echo different)"
check "the LGPL-3.0 travels with the program" "GNU LESSER GENERAL PUBLIC LICENSE|Version 3, 29 June 2007" \
    "$(grep -m2 -o -e 'GNU LESSER GENERAL PUBLIC LICENSE' -e 'Version 3, 29 June 2007' "$licences/LGPL-3.0-only.txt" | paste -sd'|')"
check "the GPL-3.0, which the LGPL-3.0 adds to, travels with it" "GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007" \
    "$(grep -m2 -o -e '^ *GNU GENERAL PUBLIC LICENSE' -e 'Version 3, 29 June 2007' "$licences/GPL-3.0-only.txt" | sed 's/^ *//' | paste -sd'|')"

# --- Where the kit and Qt's source are published: the notices, the shipped terms and the kit's
# README each name the address of every file with its name and SHA-256 (the kit cannot carry its
# own sum, and names itself by name). Sums taken here from the released files.
unzip -q "$kit" -d "$work/kit"
kit_readme=$(find "$work/kit" -name README.txt | head -n1)
kit_link=$(find "$work/kit" -name link.sh | head -n1)
published=("$kit")
for file in "$dist"/source/*; do published+=("$file"); done
for document in "$notices" "$licences/Kandorex.txt" "$kit_readme"; do
    name=${document#"$work/"}
    name=${name#"$build/"}
    missing=()
    for file in "${published[@]}"; do
        base=$(basename "$file")
        address="$url$base"
        [ "$file" = "$kit" ] || address="${url}source/$base"
        if ! grep -qF -- "$address" "$document"; then
            missing+=("$address")
        elif [ "$file" != "$kit" ] || [ "$document" != "$kit_readme" ]; then
            grep -qF -- "$(sha256sum "$file" | cut -c1-64)" "$document" || missing+=("the SHA-256 of $base")
        fi
    done
    check "$name names each published file's address and SHA-256" "" "${missing[*]}"
done
# A placeholder the tooling wrote of its own: any <...> in the terms, the kit's README and link.sh,
# and in NOTICES.txt any not found word for word in a licence or copyright text it quotes (the
# GPL's "<name of author>" is the licence's own).
/usr/bin/python3 - "$qt" "$build/components.json" "$notices" "$licences/Kandorex.txt" "$kit_readme" \
    "$kit_link" >"$work/placeholders.txt" <<'PYTHON' || true
import glob, json, os, re, sys
qt, components, notices, *own = sys.argv[1:]
placeholder = re.compile(r"<[^<>@:/\s][^<>@:/]*>")
quoted = set()
for path in glob.glob(os.path.join(qt, "share/kandorex/attributions/**/*"), recursive=True) + [
        c["copyright_file"] for c in json.load(open(components)) if "copyright_file" in c]:
    if os.path.isfile(path):
        quoted.update(l.strip() for l in open(path, encoding="utf-8", errors="replace"))
for path in own:
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        if placeholder.search(line):
            print(f"{os.path.basename(path)}:{number}: {line.strip()}")
for number, line in enumerate(open(notices, encoding="utf-8"), 1):
    if placeholder.search(line) and line.strip() not in quoted:
        print(f"NOTICES.txt:{number}: {line.strip()}")
PYTHON
check "no placeholder left in what the release's tooling wrote" "" "$(cat "$work/placeholders.txt")"

# --- The bill of materials against the files it describes, and against the notices.
/usr/bin/python3 -B - "$spdx" "$dist" "$build/components.json" "$source" >"$work/spdx.txt" 2>&1 <<'PYTHON' || true
import hashlib, json, os, sys
spdx, dist, components, source = sys.argv[1:]
doc = json.load(open(spdx))
print("version", doc["spdxVersion"])
# The same reading of SPDX 2.3 (required fields, cardinalities, forms) as the tooling's unit tests.
sys.path[:0] = [os.path.join(source, "tests", "licences"), os.path.join(source, "scripts", "windows")]
from test_spdx import spdx_errors
for error in spdx_errors(doc):
    print("spdx-error", error)
for f in doc["files"]:
    path = os.path.join(dist, f["fileName"])
    actual = hashlib.sha256(open(path, "rb").read()).hexdigest() if os.path.exists(path) else "missing"
    listed = {c["algorithm"]: c["checksumValue"] for c in f["checksums"]}["SHA256"]
    print("file", f["fileName"], "matches" if listed == actual else f"differs: {listed} != {actual}")
names = {p["name"]: p for p in doc["packages"]}
program = names.get("Kandorex", {})
exe = hashlib.sha256(open(os.path.join(dist, "Kandorex.exe"), "rb").read()).hexdigest()
print("program", "matches" if [c["checksumValue"] for c in program.get("checksums", [])] == [exe]
      else "differs")
for c in json.load(open(components)):
    print("component", c["name"], "listed" if c["name"] in names else "missing")
refs = {e["licenseId"] for e in doc.get("hasExtractedLicensingInfos", [])}
from license_expression import get_spdx_licensing
licensing = get_spdx_licensing()
for p in doc["packages"]:
    expression = p["licenseDeclared"]
    if not expression.startswith("LicenseRef-") and licensing.validate(expression).errors:
        print("invalid expression", repr(expression), "of", p["name"])
    for token in p["licenseDeclared"].replace("(", " ").replace(")", " ").split():
        if token.startswith("LicenseRef-") and token not in refs:
            print("undefined licence", token, "in", p["name"])
print("qt", names.get("Qt", {}).get("versionInfo"))
PYTHON
check "the SPDX document is SPDX 2.3" "version SPDX-2.3" "$(grep '^version' "$work/spdx.txt" || cat "$work/spdx.txt")"
check "the SPDX document has what SPDX 2.3 requires, as often and in the form it requires" "" \
    "$(grep '^spdx-error' "$work/spdx.txt" || true)"
check "the SPDX document's files are the program, the zip, the installer and the relink kit, each with its sum" \
    "$(printf 'file ./%s matches\n' "$(basename "$exe")" "$(basename "$zip")" "$(basename "$msi")" "$(basename "$kit")" | sort)" \
    "$(grep '^file' "$work/spdx.txt" | sort)"
check "the SPDX document's program is Kandorex.exe, by its sum" "program matches" "$(grep '^program' "$work/spdx.txt")"
check "the SPDX document lists every component of the notices" "" "$(grep '^component' "$work/spdx.txt" | grep -v 'listed$' || true)"
check "every LicenseRef of the SPDX document has its text" "" "$(grep '^undefined' "$work/spdx.txt" || true)"
check "every other licence of the SPDX document is an SPDX expression" "" "$(grep '^invalid' "$work/spdx.txt" || true)"
check "the SPDX document names Qt by the published source's version" \
    "qt $(sed -n 's/^Version: //p' "$dist"/source/*.dsc)" "$(grep '^qt' "$work/spdx.txt")"

# --- Qt's source: the .dsc and exactly the files it names, as it names them.
dsc=$(find "$dist/source" -name '*.dsc' | head -n1)
check "source/ holds a Debian source package" "yes" "$([ -n "$dsc" ] && echo yes || echo no)"
if [ -n "$dsc" ]; then
    awk '/^Checksums-Sha256:/ { on = 1; next } on && /^ / { print $1 "  " $3; next } { on = 0 }' "$dsc" |
        LC_ALL=C sort -k2 >"$work/dsc.sums"
    check "source/ holds the .dsc and the files it names, nothing else" \
        "$( (basename "$dsc"; awk '{ print $2 }' "$work/dsc.sums") | LC_ALL=C sort)" \
        "$(cd "$dist/source" && ls | LC_ALL=C sort)"
    check "each file of source/ has the sum the .dsc gives" "ok" \
        "$(cd "$dist/source" && sha256sum --quiet -c "$work/dsc.sums" >&2 && echo ok || echo failed)"
fi

finish_checks "the release's licences" "$work/spdx.txt"
