"""Package URLs (purl) and CPE names: how a bill of materials names Qt, what its source bundles and
Debian's packages, so that a reader can match them against advisories.

Qt's attribution data gives them for some components from Qt 6.5 on ("PURL", "CPE": a string or a
list, "$<VERSION>" standing for the entry's Version and "$<VERSION_DASHED>" for it with dashes for
dots, as in FreeType's tags); identifiers.txt, beside this file, gives them for the others, keyed
by the attribution's Id. A linked component named by neither stops the
notices: the bill of materials would not name it in a form anyone can look up.
"""

import os
import re
import urllib.parse

from .commands import fail
from .packages import upstream_version
from .qt_build import as_text

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "identifiers.txt")
# The forms of the entry's Version that Qt's attribution data writes into its names.
VERSION_FORMS = {"$<VERSION>": lambda v: v, "$<VERSION_DASHED>": lambda v: v.replace(".", "-")}
PLACEHOLDER = re.compile(r"\$<[A-Za-z_]+>")


def encode(text):
    """A purl component percent-encoded as the purl format asks: all but letters, digits, '.',
    '-', '_', '~' and ':' ('+' in Debian versions becomes %2B)."""
    return urllib.parse.quote(text, safe=":")


def purl(kind, name, namespace=None, version=None, qualifiers=None, subpath=None):
    """A package URL; qualifiers sorted by key, empty ones left out."""
    text = f"pkg:{kind.lower()}/"
    if namespace:
        text += "".join(encode(s) + "/" for s in namespace.split("/") if s)
    text += encode(name)
    if version:
        text += "@" + encode(version)
    pairs = sorted((key.lower(), value) for key, value in (qualifiers or {}).items() if value)
    if pairs:
        text += "?" + "&".join(f"{key}={encode(value)}" for key, value in pairs)
    if subpath:
        text += "#" + "/".join(encode(s) for s in subpath.split("/") if s not in ("", ".", ".."))
    return text


def debian_purl(name, version, arch, distro):
    """A Debian package, binary or source (arch "source"), of a Debian release (debian-12)."""
    return purl("deb", name, "debian", version, {"arch": arch, "distro": distro})


def cpe_value(text):
    """One attribute of a CPE 2.3 formatted string: punctuation other than '.', '-' and '_'
    quoted with a backslash, blanks as '_'."""
    return re.sub(r"[^A-Za-z0-9._-]", lambda m: "\\" + m.group(0), re.sub(r"\s+", "_", text))


def cpe(vendor, product, version):
    return ":".join(["cpe:2.3:a", cpe_value(vendor), cpe_value(product), cpe_value(version)]
                    + ["*"] * 7)


def qt_identifiers(source, version, distro):
    """Qt: Debian's source package it is built from, and Qt's own CPE by the upstream version."""
    return {"purl": [debian_purl(source, version, "source", distro)],
            "cpe": [cpe("qt", "qt", upstream_version(version))]}


def read_table(path=TABLE):
    """identifiers.txt: for each attribution Id, its purl and CPE templates ("-": none)."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            # Comments take whole lines: a purl's subpath follows a '#'.
            fields = [] if line.lstrip().startswith("#") else line.split()
            if not fields:
                continue
            if (len(fields) != 3 or not (fields[1] == "-" or fields[1].startswith("pkg:"))
                    or not (fields[2] == "-" or fields[2].startswith("cpe:2.3:"))):
                fail(f"{path}:{number}: not 'Id purl CPE' ('-' for none): {line.strip()}")
            table[fields[0]] = {"purl": [] if fields[1] == "-" else [fields[1]],
                                "cpe": [] if fields[2] == "-" else [fields[2]]}
    return table


def bundled_identifiers(entry, table):
    """A bundled component's purls and CPEs: those of its attribution where it gives them, the
    table's for what it does not; $<VERSION> (and its dashed form) replaced by the entry's
    Version, encoded for each. A placeholder of another kind stops the notices."""
    ident = entry.get("Id", "?")
    version = as_text(entry["Version"]).strip() if entry.get("Version") else None
    found = {}
    for key, field, quote in (("purl", "PURL", encode), ("cpe", "CPE", cpe_value)):
        given = entry.get(field) or []
        templates = [given] if isinstance(given, str) else list(given)
        for template in templates or table.get(ident, {}).get(key, []):
            name = template
            for placeholder, form in VERSION_FORMS.items():
                if placeholder in name and not version:
                    fail(f"{entry.get('Name', ident)} ({ident}): its {key} {template} needs the "
                         "attribution's Version, which it does not give")
                name = name.replace(placeholder, quote(form(version or "")))
            unknown = PLACEHOLDER.search(name)
            if unknown:
                fail(f"{entry.get('Name', ident)} ({ident}): its {key} {template} holds "
                     f"{unknown.group(0)}, a placeholder of Qt's attribution data that the bill "
                     f"of materials cannot fill in")
            found.setdefault(key, []).append(name)
    if not found:
        fail(f"{entry.get('Name', ident)} ({ident}) is in the program, but neither its "
             f"qt_attribution.json (PURL, CPE) nor {TABLE} names it for the bill of materials: "
             "add a line for it there")
    return {"purl": found.get("purl", []), "cpe": found.get("cpe", [])}
