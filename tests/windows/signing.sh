#!/usr/bin/env bash
# Authenticode signing of the release (scripts/windows/sign.sh), and the checksums a user checks
# the download with.
#
#   tests/windows/signing.sh EXE MSI
#       Signs copies of the program and the installer with a certificate made here and thrown
#       away (its own CA, extendedKeyUsage codeSigning): each verifies against that CA with a
#       SHA-256 digest and the maker's name and address; the unsigned copy, a signed copy with
#       one byte changed, and a signed copy checked against another CA do not. Without a
#       certificate sign.sh leaves the files byte for byte as they were; with a wrong password or
#       an unreachable time-stamping service it fails and leaves them as they were too.
#
#   tests/windows/signing.sh --sums DIST EXE VERSION
#       The release folder that scripts/windows.sh leaves (before it runs the tests): its
#       SHA256SUMS names the program, the zip, the installer, the relink kit, the bill of
#       materials and Qt's source (source/), without another path, and sha256sum -c
#       accepts it; the zip and the installer hold that very program; an unsigned release holds
#       the program the build made (EXE), not one of an earlier build. Exit status 77 (skipped)
#       when DIST has no SHA256SUMS, as when ctest runs without scripts/windows.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
sign="$root/scripts/windows/sign.sh"

passed=0 failed=0
check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
        passed=$((passed + 1))
    else
        echo "FAIL: $1"
        echo "   expected: $2"
        echo "   actual:   $3"
        failed=$((failed + 1))
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    exit $((failed > 0))
}
require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL: $tool is missing; the Windows command installs it (scripts/windows.sh)" >&2; exit 1; }
    done
}
same() { cmp -s "$1" "$2" && echo identical || echo different; }

work=$(mktemp -d)
# A command that stops the script under `set -e` is named, not left as a bare exit status.
# shellcheck disable=SC2317 # run by the EXIT trap
stopped() {
    local status=$? command=$BASH_COMMAND
    rm -rf "$work"
    if [ "$status" -ne 0 ] && [[ $command != exit* ]]; then
        echo "FAIL: stopped at \"$command\" (exit status $status)" >&2
    fi
}
trap stopped EXIT

if [ "${1:-}" = "--sums" ]; then
    usage="usage: signing.sh --sums DIST EXE VERSION"
    dist=${2:?$usage} built=${3:?$usage} version=${4:?$usage}
    require sha256sum unzip msiextract osslsigncode
    if [ ! -f "$dist/SHA256SUMS" ]; then
        echo "SKIPPED: no $dist/SHA256SUMS; scripts/windows.sh writes it, with the release, before it runs the tests"
        exit 77
    fi
    exe=Kandorex.exe zip=Kandorex-$version-windows-x64.zip msi=Kandorex-$version-x64.msi
    kit=Kandorex-$version-windows-x64-relink-kit.zip spdx=Kandorex-$version-windows-x64.spdx.json
    echo "$dist/SHA256SUMS:"
    sed 's/^/    /' "$dist/SHA256SUMS"
    check "SHA256SUMS names every file of the release, by its path in the release folder" \
        "$( (printf '%s\n' "$exe" "$msi" "$zip" "$kit" "$spdx"; cd "$dist" && find source -type f) | sort)" \
        "$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" | sort)"
    check "sha256sum -c SHA256SUMS" "ok" "$(cd "$dist" && sha256sum --quiet -c SHA256SUMS >&2 && echo ok || echo failed)"
    unzip -p "$dist/$zip" Kandorex.exe >"$work/zipped.exe" 2>/dev/null || true
    check "the zip holds the released program" "identical" "$(same "$work/zipped.exe" "$dist/$exe")"
    mkdir "$work/msi"
    msiextract -C "$work/msi" "$dist/$msi" >/dev/null 2>&1 || true
    packaged=$(find "$work/msi" -name Kandorex.exe | head -n 1)
    check "the installer holds the released program" "identical" "$(same "${packaged:-/dev/null}" "$dist/$exe")"
    if osslsigncode extract-signature -in "$dist/$exe" -out "$work/signature" >/dev/null 2>&1; then
        echo "The release is signed."
        check "the installer is signed as well" "signed" "$(osslsigncode extract-signature -in "$dist/$msi" \
            -out "$work/msi-signature" >/dev/null 2>&1 && echo signed || echo unsigned)"
        # Signing appends the signature and changes only the header's checksum and its
        # certificate-table entry (PE32+: 88 and 168 bytes after the PE signature); cmp counts
        # from 1.
        pe=$(od -An -tu4 -j 60 -N4 "$built" | tr -d ' ')
        changed=$({ cmp -l -n "$(stat -c %s "$built")" "$built" "$dist/$exe" || true; } | awk -v pe="$pe" '
            !($1 > pe + 88 && $1 <= pe + 92 || $1 > pe + 168 && $1 <= pe + 176) { n++ } END { print n + 0 }')
        check "the signed program is the one this build made, outside its signature" "0 bytes changed" "$changed bytes changed"
    else
        check "the unsigned release holds the program this build made" "identical" "$(same "$dist/$exe" "$built")"
    fi
    finish
fi

usage="usage: signing.sh EXE MSI"
exe=$(realpath "${1:?$usage}")
msi=$(realpath "${2:?$usage}")
require osslsigncode openssl cmp
for file in "$exe" "$msi"; do
    [ -f "$file" ] || { echo "FAIL: no file at $file" >&2; exit 1; }
done

# --- A throwaway CA and a code-signing certificate it issued, as a .p12 with a password file.
cat >"$work/openssl.cnf" <<'CONFIG'
[req]
distinguished_name = dn
prompt = no
[dn]
CN = Kandorex throwaway test CA
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CONFIG
make_ca() { # name
    openssl req -x509 -new -newkey rsa:2048 -nodes -days 2 -config "$work/openssl.cnf" -extensions ca \
        -keyout "$work/$1.key" -out "$work/$1.crt" 2>>"$work/openssl.log"
}
{
    make_ca ca && make_ca other-ca &&
        openssl req -new -newkey rsa:2048 -nodes -subj "/CN=Kandorex test signer" \
            -keyout "$work/signer.key" -out "$work/signer.csr" &&
        openssl x509 -req -in "$work/signer.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" -CAcreateserial \
            -days 2 -extfile "$work/openssl.cnf" -extensions signer -out "$work/signer.crt" &&
        openssl rand -hex 16 >"$work/password" &&
        openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.crt" -certfile "$work/ca.crt" \
            -passout "file:$work/password" -out "$work/signer.p12"
} >>"$work/openssl.log" 2>&1 || { cat "$work/openssl.log" >&2; echo "FAIL: openssl could not make the certificates" >&2; exit 1; }
echo wrong >"$work/wrong-password"

# sign.sh with the throwaway certificate, or with the given variables in its place.
sign_with() { # variable=value... -- file...
    local settings=()
    while [ "$1" != "--" ]; do
        settings+=("$1")
        shift
    done
    shift
    env -u KANDOREX_SIGN_TIMESTAMP_URL KANDOREX_SIGN_PKCS12="$work/signer.p12" \
        KANDOREX_SIGN_PASSWORD_FILE="$work/password" "${settings[@]}" "$sign" "$@"
}
verify() { # ca file: prints the verification's output, fails as it does
    osslsigncode verify -CAfile "$work/$1.crt" -in "$2" 2>&1
}
verdict() { verify "$@" >/dev/null && echo accepted || echo refused; }

for file in "$exe" "$msi"; do
    kind=${file##*.}
    copy="$work/Kandorex.$kind"
    cp "$file" "$work/unsigned.$kind"
    cp "$file" "$copy"

    out=$(env -u KANDOREX_SIGN_PKCS12 "$sign" "$copy" 2>&1) || true
    check "$kind: without a certificate, sign.sh leaves the file byte for byte" "identical" "$(same "$copy" "$file")"
    check "$kind: without a certificate, sign.sh says the release is unsigned" "yes" \
        "$(grep -q 'unsigned' <<<"$out" && echo yes || echo no)"

    status=0
    sign_with KANDOREX_SIGN_PASSWORD_FILE="$work/wrong-password" -- "$copy" >"$work/sign.log" 2>&1 || status=$?
    check "$kind: a wrong password fails, the file as it was" "failed, identical" \
        "$([ "$status" -ne 0 ] && echo failed || echo succeeded), $(same "$copy" "$file")"
    # A time-stamping service nothing listens at (on this machine): the signing fails rather than
    # going out without the time stamp it was asked for.
    status=0
    sign_with KANDOREX_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ -- "$copy" >"$work/sign.log" 2>&1 || status=$?
    check "$kind: an unreachable time-stamping service fails, the file as it was" "failed, identical" \
        "$([ "$status" -ne 0 ] && echo failed || echo succeeded), $(same "$copy" "$file")"

    status=0
    sign_with -- "$copy" >"$work/sign.log" 2>&1 || status=$?
    check "$kind: sign.sh signs with the certificate" "0" "$status"
    [ "$status" -eq 0 ] || cat "$work/sign.log"
    verify ca "$copy" >"$work/verify.log" || true
    check "$kind: the signature verifies against the CA" "ok, accepted" \
        "$(grep -q '^Signature verification: ok' "$work/verify.log" && echo ok || echo not ok), $(verdict ca "$copy")"
    check "$kind: every digest is SHA-256" "SHA256" \
        "$(sed -n 's/^Message digest algorithm *: *//p' "$work/verify.log" | sort -u | paste -sd,)"
    check "$kind: the signer is the throwaway certificate" "/CN=Kandorex test signer" \
        "$(sed -n 's/^[[:space:]]*Subject: //p' "$work/verify.log" | head -n 1)"
    check "$kind: the maker's name and address" "Kandorex https://www.kandorex.example/" \
        "$(sed -n 's/^[[:space:]]*Text description: //p' "$work/verify.log") $(sed -n 's/^[[:space:]]*URL description: //p' "$work/verify.log")"
    check "$kind: against another CA the signature is refused" "refused" "$(verdict other-ca "$copy")"
    check "$kind: the unsigned file is refused" "refused" "$(verdict ca "$work/unsigned.$kind")"
    if [ "$status" -ne 0 ] || [ "$failed" -gt 0 ]; then
        sed 's/^/    /' "$work/verify.log"
    fi
done

# One byte of the signed program's code changed: the digest no longer matches. (A byte changed
# at random in an MSI may land in space outside its streams, which no digest covers.)
tampered="$work/tampered.exe"
cp "$work/Kandorex.exe" "$tampered"
offset=$(($(stat -c %s "$tampered") / 3))
byte=$(od -An -tu1 -j "$offset" -N1 "$tampered" | tr -d ' ')
printf '%b' "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
check "exe: one byte changed after signing is refused" "refused" "$(verdict ca "$tampered")"
finish
