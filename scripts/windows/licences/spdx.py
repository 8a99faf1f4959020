"""The release's bill of materials: an SPDX 2.3 document (JSON) made from components.json and the
release's files. The program statically links Qt and Debian's runtime packages; Qt contains what
its source bundles. The same components, files and SOURCE_DATE_EPOCH give the same document.
"""

import datetime
import hashlib
import json
import os
import re
import uuid

from . import components as components_json
from .qt_build import ATTRIBUTIONS
from .release import PROGRAM, read_text

DEBIAN = "Organization: Debian"
QT_COMPANY = "Organization: The Qt Company"


def checksums(path):
    """A file's SHA-1 (which SPDX 2.3 asks of every file) and SHA-256."""
    with open(path, "rb") as f:
        data = f.read()
    return [{"algorithm": "SHA1", "checksumValue": hashlib.sha1(data).hexdigest()},
            {"algorithm": "SHA256", "checksumValue": hashlib.sha256(data).hexdigest()}]


def spdx_ref(text, kind="SPDXRef"):
    """An SPDX element or licence id: only letters, digits, '.' and '-' may follow the kind."""
    return f"{kind}-" + re.sub(r"[^A-Za-z0-9.-]+", "-", text).strip("-")


def spdx_expression(expression, fallback, licensing=[]):
    """The SPDX form of a licence expression, checked against the SPDX licence list (Debian's
    python3-license-expression); Qt's attribution files write some licences in words ("ICC
    License") or not at all: those get a LicenseRef of their own, with the licence's text."""
    if not licensing:  # the list is read once, not for every component
        from license_expression import get_spdx_licensing
        licensing.append(get_spdx_licensing())
    if not expression or licensing[0].validate(expression).errors:
        return fallback()
    return str(licensing[0].parse(expression))


def external_refs(component):
    return ([{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
              "referenceLocator": p} for p in component["purl"]]
            + [{"referenceCategory": "SECURITY", "referenceType": "cpe23Type",
                "referenceLocator": c} for c in component.get("cpe", [])])


def document(components, qt, terms, version, files, epoch):
    """The SPDX document, as a dict: the program (files[0] is Kandorex.exe) and its components,
    and the release's files (the program, then what it is shipped in and the relink kit)."""
    qt_root = os.path.join(os.path.realpath(qt), ATTRIBUTIONS)
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
    name = f"{PROGRAM}-{version}-windows-x64"
    extracted, packages, relationships = [], [], []

    def relate(element, kind, related):
        relationships.append({"spdxElementId": element, "relationshipType": kind,
                              "relatedSpdxElement": related})

    def licence_ref(ident, paths):
        ref = spdx_ref(ident, "LicenseRef")
        if ref not in {e["licenseId"] for e in extracted}:
            extracted.append({"licenseId": ref, "name": ident,
                              "extractedText": "\n".join(read_text(p) for p in paths) or ident})
        return ref

    program = {
        "SPDXID": spdx_ref(PROGRAM), "name": PROGRAM, "versionInfo": version,
        "supplier": f"Organization: {PROGRAM}", "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False, "primaryPackagePurpose": "APPLICATION",
        "copyrightText": "Copyright 2026 Kandorex",
        "licenseConcluded": licence_ref(PROGRAM, [terms]),
        "licenseDeclared": licence_ref(PROGRAM, [terms]),
        # SHA-256 alone, as the release's SHA256SUMS gives it; the file entry below has both.
        "checksums": checksums(files[0])[1:],
    }
    packages.append(program)
    relate("SPDXRef-DOCUMENT", "DESCRIBES", program["SPDXID"])
    qt_ident = None
    for c in components:
        package = {"name": c["name"], "versionInfo": c["version"] or "NOASSERTION",
                   "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
                   "licenseConcluded": "NOASSERTION", "primaryPackagePurpose": "LIBRARY",
                   "externalRefs": external_refs(c)}
        if c["kind"] == "debian":
            ident = spdx_ref(f"Debian-{c['name']}")
            # Debian's copyright files name licences in their own words: the file is the licence.
            package.update(SPDXID=ident, supplier=DEBIAN, homepage="NOASSERTION",
                           copyrightText="NOASSERTION",
                           licenseDeclared=licence_ref(f"Debian-{c['name']}",
                                                       [c["copyright_file"]]))
            relate(program["SPDXID"], "STATIC_LINK", ident)
        else:
            ident = spdx_ref(f"Qt-{c['id']}" if c["kind"] == "qt-bundled" else "Qt-Qt")
            declared = spdx_expression(c["licence"], lambda c=c: licence_ref(
                f"Qt-{c.get('id', c['name'])}",
                [os.path.join(qt_root, p) for p in c["licence_files"]]))
            package.update(SPDXID=ident, homepage=c["homepage"] or "NOASSERTION",
                           copyrightText=c["copyright"] or "NOASSERTION",
                           licenseDeclared=declared)
            if c["kind"] == "qt":
                # Taken as Debian's source package, which is Qt's work.
                package.update(supplier=DEBIAN, originator=QT_COMPANY, sourceInfo=(
                    "Built from Debian's source package: " + ", ".join(c["source"])))
                qt_ident = ident
                relate(program["SPDXID"], "STATIC_LINK", ident)
            else:
                # It comes inside Qt's source, as The Qt Company ships it.
                package.update(supplier=QT_COMPANY,
                               downloadLocation=c["download_location"] or "NOASSERTION")
                relate(qt_ident, "CONTAINS", ident)
        packages.append(package)
    # The release's files: the program, what it is shipped in, and the kit that links it again.
    entries = []
    for path in files:
        base = os.path.basename(path)
        entries.append({"SPDXID": spdx_ref(f"File-{base}"), "fileName": f"./{base}",
                        "checksums": checksums(path),
                        "licenseConcluded": "NOASSERTION", "copyrightText": "NOASSERTION"})
        relate("SPDXRef-DOCUMENT", "DESCRIBES", entries[-1]["SPDXID"])
        if len(entries) == 1:
            relate(entries[0]["SPDXID"], "GENERATED_FROM", program["SPDXID"])
        else:
            relate(entries[-1]["SPDXID"], "GENERATES" if "relink-kit" in base else "CONTAINS",
                   entries[0]["SPDXID"])
    digest = hashlib.sha256(json.dumps([components, [f["checksums"] for f in entries]],
                                       sort_keys=True).encode()).hexdigest()
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        # Made from what the document holds: the same release, the same namespace.
        "documentNamespace": f"https://kandorex.example/spdx/{name}-{uuid.UUID(digest[:32])}",
        "creationInfo": {"created": created.strftime("%Y-%m-%dT%H:%M:%SZ"),
                         "creators": [f"Organization: {PROGRAM}",
                                      "Tool: scripts/windows/notices.py"]},
        "packages": packages,
        "files": entries,
        "hasExtractedLicensingInfos": extracted,
        "relationships": relationships,
    }


def write(components_path, qt, terms, version, out, files):
    doc = document(components_json.read(components_path), qt, terms, version, files,
                   int(os.environ.get("SOURCE_DATE_EPOCH", "0")))
    with open(out, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
