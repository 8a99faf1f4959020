"""The forms that package URLs and CPE names must have, written out from their definitions (the
package URL format as its authors define it, and CPE 2.3's formatted string binding, NISTIR 7695,
which SPDX 2.3 names for cpe23Type) to check what the tooling makes, independently of how it makes
it."""

import re

# A component of a purl: unreserved characters, ':' (which need not be encoded) and %XX escapes.
COMPONENT = r"(?:[A-Za-z0-9._~:-]|%[0-9A-F]{2})+"
PURL = re.compile(rf"pkg:(?P<type>[a-z.+-][a-z0-9.+-]*)/(?P<path>{COMPONENT}(?:/{COMPONENT})*)"
                  rf"(?:@(?P<version>{COMPONENT}))?(?:\?(?P<qualifiers>[^#]*))?"
                  rf"(?:#(?P<subpath>{COMPONENT}(?:/{COMPONENT})*))?")
# A qualifier's value may hold '/' as it is too: the format's own example of the generic type is
# ?download_url=https://openssl.org/source/openssl-1.1.0g.tar.gz.
QUALIFIER = re.compile(rf"(?P<key>[a-z][a-z0-9._-]*)=(?P<value>(?:{COMPONENT}|/)+)")


def purl_errors(text):
    """What is wrong with a package URL; empty when nothing is."""
    match = PURL.fullmatch(text)
    if not match:
        return [f"not of the purl grammar: {text}"]
    errors = []
    if match["qualifiers"] is not None:
        pairs = [QUALIFIER.fullmatch(p) for p in match["qualifiers"].split("&")]
        if not all(pairs):
            errors.append(f"qualifiers not key=value: {match['qualifiers']}")
        else:
            keys = [p["key"] for p in pairs]
            if keys != sorted(set(keys)):
                errors.append(f"qualifier keys not sorted and unique: {keys}")
    if match["subpath"] and any(s in (".", "..") for s in match["subpath"].split("/")):
        errors.append(f"'.' or '..' in the subpath: {match['subpath']}")
    return errors


# One attribute of a CPE 2.3 formatted string, as NISTIR 7695 gives its grammar.
CPE_ATTRIBUTE = re.compile(r"(?:\?*|\*?)(?:[a-zA-Z0-9._-]|\\[\\*?!\"#$%&'()+,/:;<=>@\[\]^`{|}~])+"
                           r"(?:\?*|\*?)|[*-]")


def cpe_errors(text):
    """What is wrong with a cpe23Type name: 13 parts split at colons that no backslash quotes,
    "cpe", "2.3", a part of a, o or h, then eleven attributes of the grammar."""
    parts = re.split(r"(?<!\\):", text)
    if len(parts) != 13:
        return [f"{len(parts)} colon-separated parts, not 13: {text}"]
    if parts[:2] != ["cpe", "2.3"] or parts[2] not in ("a", "o", "h"):
        return [f"not cpe:2.3:a|o|h: {text}"]
    return [f"attribute {i} ({p!r}) not of the grammar" for i, p in enumerate(parts[3:], 4)
            if not CPE_ATTRIBUTE.fullmatch(p)]
