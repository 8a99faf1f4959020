#!/usr/bin/env bash
# Signs Windows files in place with Authenticode (Debian's osslsigncode): the program and the
# installer, so that Windows names the maker instead of warning of an unknown publisher.
#
#   scripts/windows/sign.sh FILE...
#
#   KANDOREX_SIGN_PKCS12         the code-signing certificate and its key (.p12 or .pfx); when
#                                unset, nothing is signed and the release goes out unsigned
#   KANDOREX_SIGN_PASSWORD_FILE  a file whose first line is that file's password (none if unset)
#   KANDOREX_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service; without one the signature
#                                holds only while the certificate is valid, and nothing here
#                                touches the network
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: sign.sh FILE..." >&2; exit 2; }

if [ -z "${KANDOREX_SIGN_PKCS12:-}" ]; then
    echo "KANDOREX_SIGN_PKCS12 is not set: the release is unsigned ($*)"
    exit 0
fi
command -v osslsigncode >/dev/null ||
    { echo "sign.sh: osslsigncode is missing (Debian: osslsigncode)" >&2; exit 1; }
[ -f "$KANDOREX_SIGN_PKCS12" ] ||
    { echo "sign.sh: no certificate at KANDOREX_SIGN_PKCS12=$KANDOREX_SIGN_PKCS12" >&2; exit 1; }

# The name Windows shows with the publisher: osslsigncode stores it as an ASCII string, which the
# Chinese name would not survive.
options=(-pkcs12 "$KANDOREX_SIGN_PKCS12" -h sha256 -n Kandorex -i https://www.kandorex.example/)
if [ -n "${KANDOREX_SIGN_PASSWORD_FILE:-}" ]; then
    [ -f "$KANDOREX_SIGN_PASSWORD_FILE" ] ||
        { echo "sign.sh: no password file at $KANDOREX_SIGN_PASSWORD_FILE" >&2; exit 1; }
    # From a file, never the command line, which every user of the machine can read.
    options+=(-readpass "$KANDOREX_SIGN_PASSWORD_FILE")
fi
if [ -n "${KANDOREX_SIGN_TIMESTAMP_URL:-}" ]; then
    options+=(-ts "$KANDOREX_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
    # Signed into a copy beside it (osslsigncode writes only a new file) that replaces the file
    # once complete: a failure leaves it as it was.
    stage=$(mktemp -d "$(dirname "$file")/.signing.XXXXXX")
    trap 'rm -rf "$stage"' EXIT
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$stage/signed" >"$stage/log" 2>&1 ||
        ! grep -q '^Succeeded' "$stage/log"; then
        cat "$stage/log" >&2
        echo "sign.sh: could not sign $file" >&2
        exit 1
    fi
    chmod --reference="$file" "$stage/signed"
    mv -f "$stage/signed" "$file"
    rm -rf "$stage"
    echo "signed $file"
done
