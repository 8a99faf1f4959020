#!/usr/bin/env bash
# The program's own terms (LICENSES/LicenseRef-Kandorex.txt) keep what the LGPL-3.0 asks of a
# program that contains Qt, and the Debian package says the same terms: debian/copyright carries
# them word for word, in DEP-5 form.
set -euo pipefail
source=${1:?usage: program_terms.sh SOURCE_DIR}
terms=$source/LICENSES/LicenseRef-Kandorex.txt
copyright=$source/debian/copyright
for file in "$terms" "$copyright"; do
    [ -f "$file" ] || { echo "FAIL: $file is missing" >&2; exit 1; }
done

failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

# The text of the "License: LicenseRef-Kandorex" field, unfolded: each continuation line loses its
# one leading space, and " ." stands for an empty line. The field ends at the first line that
# does not start with a space.
unfolded=$(mktemp)
trap 'rm -f "$unfolded"' EXIT
if ! awk '
    /^License:[ \t]*LicenseRef-Kandorex[ \t]*$/ { inside = 1; found = 1; next }
    inside && /^ / { print ($0 == " .") ? "" : substr($0, 2); next }
    { inside = 0 }
    END { exit !found }
' "$copyright" >"$unfolded"; then
    fail "debian/copyright has no 'License: LicenseRef-Kandorex' field"
elif [ ! -s "$unfolded" ]; then
    fail "debian/copyright's LicenseRef-Kandorex field carries no text; it must carry the whole of LICENSES/LicenseRef-Kandorex.txt"
elif diff -u --label LICENSES/LicenseRef-Kandorex.txt --label 'debian/copyright (unfolded)' \
        "$terms" "$unfolded" >&2; then
    echo "PASS: debian/copyright carries LICENSES/LicenseRef-Kandorex.txt word for word"
else
    fail "debian/copyright's LicenseRef-Kandorex text differs from LICENSES/LicenseRef-Kandorex.txt (above)"
fi

# Section 4 of the LGPL-3.0 lets the Windows program, which has Qt linked into it, be passed on
# under terms of our choice only if those terms do not restrict modification of the Qt portions of
# the combined work, nor reverse engineering to debug such modifications; the relinking of 4(d)
# is what the relink kit is for, and a relinked program is of use only if one may run it. The terms
# must grant each of those, with no limit to the user's own use (LGPL-2.1's words, not 3.0's), and
# forbid none of them anywhere. Read as one lower-case line, so that rewrapping changes nothing.
text=$(tr -s '[:space:]' ' ' <"$terms" | tr '[:upper:]' '[:lower:]')
grant() { # what, extended regular expression
    if grep -q -E -- "$2" <<<"$text"; then
        echo "PASS: the terms grant $1"
    else
        fail "the terms no longer grant $1, which section 4 of the LGPL-3.0 requires (looked for: $2)"
    fi
}
grant "that modification of the Qt portions is not restricted" "do not restrict modification of the portions of qt"
grant "modification of the Qt portions" "you may: - modify the portions of the program that come from qt"
grant "relinking with a modified version of Qt" "relink the program with a modified version of qt"
grant "use of the relinked program" "use the program so relinked"
grant "reverse engineering of the whole program, not only Qt's portions, to debug such modifications" \
    "reverse engineer the program, the combined work as a whole[^.]* to debug such modifications"
limit="(own|personal|private|internal|non-commercial|noncommercial) use"
if grep -q -E -- "$limit" <<<"$text"; then
    fail "the terms limit what section 4 of the LGPL-3.0 allows to '$(grep -o -E -- "$limit" <<<"$text" | head -1)'"
else
    echo "PASS: the terms put no limit of use on what they grant"
fi
forbidding="(may not|must not|shall not|not permitted|prohibit|forbid)[^.]*(modif|relink|reverse engineer|decompil|disassembl)"
if grep -q -E -- "$forbidding" <<<"$text"; then
    fail "the terms forbid what section 4 of the LGPL-3.0 requires them to allow: '$(grep -o -E -- "$forbidding" <<<"$text" | head -1)'"
else
    echo "PASS: the terms forbid no modification, relinking or reverse engineering"
fi

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures check(s) of the program's terms failed" >&2
    exit 1
fi
