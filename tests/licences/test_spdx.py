"""The bill of materials, held to SPDX 2.3 as its document gives the fields (clauses 6 to 11 and
the JSON schema's names): what each element must have, how often, and in which form; and to what
this release's document must say of the program, Qt and the rest."""

import json
import os
import re
import unittest
from unittest import mock

import support
from forms import cpe_errors, purl_errors
from licences import components, spdx

# SPDX 2.3, field by field: (name, cardinality); "1" exactly one, "1..*" one or more,
# "0..1" at most one, "0..*" any number.
DOCUMENT = [("spdxVersion", "1"), ("dataLicense", "1"), ("SPDXID", "1"), ("name", "1"),
            ("documentNamespace", "1"), ("creationInfo", "1"), ("externalDocumentRefs", "0..*"),
            ("comment", "0..1"), ("packages", "0..*"), ("files", "0..*"),
            ("hasExtractedLicensingInfos", "0..*"), ("relationships", "0..*"),
            ("documentDescribes", "0..*"), ("snippets", "0..*"), ("annotations", "0..*")]
CREATION = [("created", "1"), ("creators", "1..*"), ("comment", "0..1"),
            ("licenseListVersion", "0..1")]
PACKAGE = [("name", "1"), ("SPDXID", "1"), ("versionInfo", "0..1"), ("packageFileName", "0..1"),
           ("supplier", "0..1"), ("originator", "0..1"), ("downloadLocation", "1"),
           ("filesAnalyzed", "0..1"), ("packageVerificationCode", "0..1"),
           ("checksums", "0..*"), ("homepage", "0..1"), ("sourceInfo", "0..1"),
           ("licenseConcluded", "0..1"), ("licenseInfoFromFiles", "0..*"),
           ("licenseDeclared", "0..1"), ("licenseComments", "0..1"), ("copyrightText", "0..1"),
           ("summary", "0..1"), ("description", "0..1"), ("comment", "0..1"),
           ("externalRefs", "0..*"), ("attributionTexts", "0..*"),
           ("primaryPackagePurpose", "0..1"), ("releaseDate", "0..1"), ("builtDate", "0..1"),
           ("validUntilDate", "0..1"), ("hasFiles", "0..*"), ("annotations", "0..*")]
FILE = [("fileName", "1"), ("SPDXID", "1"), ("fileTypes", "0..*"), ("checksums", "1..*"),
        ("licenseConcluded", "0..1"), ("licenseInfoInFiles", "0..*"),
        ("licenseComments", "0..1"), ("copyrightText", "0..1"), ("comment", "0..1"),
        ("noticeText", "0..1"), ("fileContributors", "0..*"), ("attributionTexts", "0..*"),
        ("annotations", "0..*")]
EXTRACTED = [("licenseId", "1"), ("extractedText", "1"), ("name", "0..1"),
             ("seeAlsos", "0..*"), ("comment", "0..1")]
RELATIONSHIP = [("spdxElementId", "1"), ("relationshipType", "1"),
                ("relatedSpdxElement", "1"), ("comment", "0..1")]
CHECKSUM_ALGORITHMS = {"SHA1", "SHA224", "SHA256", "SHA384", "SHA512", "MD2", "MD4", "MD5",
                       "MD6", "SHA3-256", "SHA3-384", "SHA3-512", "BLAKE2b-256", "BLAKE2b-384",
                       "BLAKE2b-512", "BLAKE3", "ADLER32"}
HEX_LENGTH = {"SHA1": 40, "SHA256": 64}
# Clause 7.21: the reference types of each category.
REFERENCE_TYPES = {"SECURITY": {"cpe22Type", "cpe23Type", "advisory", "fix", "url", "swid"},
                   "PACKAGE-MANAGER": {"maven-central", "npm", "nuget", "bower", "purl"},
                   "PERSISTENT-ID": {"swh", "gitoid"}, "OTHER": None}
PURPOSES = {"APPLICATION", "FRAMEWORK", "LIBRARY", "CONTAINER", "OPERATING-SYSTEM", "DEVICE",
            "FIRMWARE", "SOURCE", "ARCHIVE", "FILE", "INSTALL", "OTHER"}
RELATIONSHIP_TYPES = {"DESCRIBES", "DESCRIBED_BY", "CONTAINS", "CONTAINED_BY", "DEPENDS_ON",
                      "DEPENDENCY_OF", "STATIC_LINK", "DYNAMIC_LINK", "GENERATES",
                      "GENERATED_FROM", "ANCESTOR_OF", "DESCENDANT_OF", "VARIANT_OF",
                      "DISTRIBUTION_ARTIFACT", "PATCH_FOR", "PATCH_APPLIED", "COPY_OF",
                      "FILE_ADDED", "FILE_DELETED", "FILE_MODIFIED", "EXPANDED_FROM_ARCHIVE",
                      "BUILD_TOOL_OF", "DEV_TOOL_OF", "OTHER"}
ACTOR = re.compile(r"(Person|Organization): \S.*|NOASSERTION")
ID_STRING = re.compile(r"[A-Za-z0-9.-]+")
# downloadLocation: NONE, NOASSERTION, or an address (a URL or a VCS location).
DOWNLOAD = re.compile(r"NONE|NOASSERTION|(git\+|hg\+|svn\+|bzr\+)?(https?|ftp|sftp)://\S+")


def cardinality_errors(element, fields, where):
    errors = []
    known = {name for name, _ in fields}
    for name, times in fields:
        value = element.get(name)
        count = 0 if value is None else (len(value) if isinstance(value, list) else 1)
        low, _, high = times.partition("..")
        high = high or low
        if count < int(low) or (high != "*" and count > int(high)):
            errors.append(f"{where}: {name} given {count} times, SPDX 2.3 says {times}")
    errors += [f"{where}: {name}, no field of SPDX 2.3" for name in element if name not in known]
    return errors


def spdx_errors(doc):
    """Everything in doc that SPDX 2.3 does not allow."""
    errors = cardinality_errors(doc, DOCUMENT, "document")
    if doc.get("spdxVersion") != "SPDX-2.3" or doc.get("dataLicense") != "CC0-1.0" \
            or doc.get("SPDXID") != "SPDXRef-DOCUMENT":
        errors.append("document: not SPDX-2.3, CC0-1.0, SPDXRef-DOCUMENT")
    if not re.fullmatch(r"[a-z][a-z0-9+.-]*://[^\s#]+", doc.get("documentNamespace", "")):
        errors.append("document: its namespace is no URI without '#'")
    creation = doc.get("creationInfo", {})
    errors += cardinality_errors(creation, CREATION, "creation info")
    if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", creation.get("created", "")):
        errors.append("creation info: created is not YYYY-MM-DDThh:mm:ssZ")
    errors += [f"creator {c!r} is not Person:, Organization: or Tool:"
               for c in creation.get("creators", [])
               if not re.fullmatch(r"(Person|Organization|Tool): \S.*", c)]
    ids = ["SPDXRef-DOCUMENT"]
    for p in doc.get("packages", []):
        where = f"package {p.get('name')}"
        ids.append(p.get("SPDXID"))
        errors += cardinality_errors(p, PACKAGE, where)
        if p.get("filesAnalyzed") is False and "packageVerificationCode" in p:
            errors.append(f"{where}: a verification code though its files are not analysed")
        if p.get("filesAnalyzed", True) is not False and "packageVerificationCode" not in p:
            errors.append(f"{where}: files analysed (the default) without a verification code")
        for field in ("supplier", "originator"):
            if field in p and not ACTOR.fullmatch(p[field]):
                errors.append(f"{where}: {field} {p[field]!r} not Person:/Organization:/"
                              "NOASSERTION")
        if not DOWNLOAD.fullmatch(p.get("downloadLocation", "")):
            errors.append(f"{where}: downloadLocation {p.get('downloadLocation')!r}")
        if "primaryPackagePurpose" in p and p["primaryPackagePurpose"] not in PURPOSES:
            errors.append(f"{where}: purpose {p['primaryPackagePurpose']}")
        for ref in p.get("externalRefs", []):
            category, kind = ref.get("referenceCategory"), ref.get("referenceType")
            allowed = REFERENCE_TYPES.get(category, set())
            if category not in REFERENCE_TYPES or (allowed is not None and kind not in allowed):
                errors.append(f"{where}: external reference {category}/{kind}")
            locator = ref.get("referenceLocator", "")
            if not locator or re.search(r"\s", locator):
                errors.append(f"{where}: locator {locator!r} empty or with blanks")
            if kind == "purl":
                errors += [f"{where}: {e}" for e in purl_errors(locator)]
            if kind == "cpe23Type":
                errors += [f"{where}: {e}" for e in cpe_errors(locator)]
        errors += checksum_errors(p.get("checksums", []), where)
    for f in doc.get("files", []):
        where = f"file {f.get('fileName')}"
        ids.append(f.get("SPDXID"))
        errors += cardinality_errors(f, FILE, where)
        if [c["algorithm"] for c in f.get("checksums", [])].count("SHA1") != 1:
            errors.append(f"{where}: not exactly one SHA1 checksum")
        errors += checksum_errors(f.get("checksums", []), where)
    refs = set()
    for e in doc.get("hasExtractedLicensingInfos", []):
        errors += cardinality_errors(e, EXTRACTED, f"licence {e.get('licenseId')}")
        if not re.fullmatch(r"LicenseRef-[A-Za-z0-9.-]+", e.get("licenseId", "")):
            errors.append(f"licence id {e.get('licenseId')!r} is not LicenseRef-[idstring]")
        if not e.get("extractedText") or not e.get("name"):
            errors.append(f"licence {e.get('licenseId')}: no text or no name (it is on no list)")
        refs.add(e.get("licenseId"))
    for p in doc.get("packages", []):
        for field in ("licenseDeclared", "licenseConcluded"):
            for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", p.get(field, "")):
                if ref not in refs:
                    errors.append(f"package {p['name']}: {ref} has no extracted text")
    if len(ids) != len(set(ids)):
        errors.append(f"SPDXIDs not unique: {sorted(i for i in ids if ids.count(i) > 1)}")
    errors += [f"SPDXID {i!r} not SPDXRef-[idstring]" for i in ids
               if not (isinstance(i, str) and i.startswith("SPDXRef-")
                       and ID_STRING.fullmatch(i[len("SPDXRef-"):]))]
    for r in doc.get("relationships", []):
        errors += cardinality_errors(r, RELATIONSHIP, "relationship")
        if r.get("relationshipType") not in RELATIONSHIP_TYPES:
            errors.append(f"relationship type {r.get('relationshipType')}")
        if r.get("spdxElementId") not in ids or (
                r.get("relatedSpdxElement") not in ids + ["NONE", "NOASSERTION"]):
            errors.append(f"relationship between elements not in the document: {r}")
    return errors


def checksum_errors(checksums, where):
    errors = []
    for c in checksums:
        algorithm, value = c.get("algorithm"), c.get("checksumValue", "")
        if algorithm not in CHECKSUM_ALGORITHMS or not re.fullmatch(r"[0-9a-f]+", value) or (
                algorithm in HEX_LENGTH and len(value) != HEX_LENGTH[algorithm]):
            errors.append(f"{where}: checksum {algorithm} {value!r}")
    return errors


class Document(unittest.TestCase):
    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)
        self.components = self.release.components()
        self.files = []
        for name in ("Kandorex.exe", "Kandorex-1.2-windows-x64.zip", "Kandorex-1.2-x64.msi"):
            self.files.append(os.path.join(self.release.dist, name))
            with open(self.files[-1], "wb") as f:
                f.write(name.encode())
        self.files.append(self.release.kit)
        self.doc = self.document()

    def document(self, epoch=1700000000):
        return spdx.document(self.components, self.release.qt, self.release.terms, "1.2",
                             self.files, epoch)

    def test_the_document_is_spdx_2_3(self):
        self.assertEqual(spdx_errors(self.doc), [])

    def test_the_check_finds_what_spdx_2_3_does_not_allow(self):
        # A check that passes everything proves nothing: each fault, put in, is found.
        faults = [
            ("a file without SHA1", lambda d: d["files"][0].update(checksums=[
                c for c in d["files"][0]["checksums"] if c["algorithm"] != "SHA1"]), "SHA1"),
            ("no download location", lambda d: d["packages"][1].pop("downloadLocation"),
             "downloadLocation given 0 times"),
            ("a supplier in words", lambda d: d["packages"][1].update(supplier="Debian"),
             "supplier 'Debian'"),
            ("a CPE of 12 parts", lambda d: d["packages"][1]["externalRefs"][1].update(
                referenceLocator="cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*"), "12 colon-separated"),
            ("a purl with a raw '+'", lambda d: d["packages"][1]["externalRefs"][0].update(
                referenceLocator="pkg:deb/debian/qt6-base@6.4.2+dfsg-10"), "purl grammar"),
            ("a relationship to nothing", lambda d: d["relationships"].append({
                "spdxElementId": "SPDXRef-Kandorex", "relationshipType": "STATIC_LINK",
                "relatedSpdxElement": "SPDXRef-Nothing"}), "not in the document"),
            ("an SPDXID twice", lambda d: d["packages"][2].update(
                SPDXID=d["packages"][1]["SPDXID"]), "not unique"),
            ("an id with '_'", lambda d: d["files"][0].update(SPDXID="SPDXRef-File_exe"),
             "not SPDXRef-"),
            ("a verification code", lambda d: d["packages"][0].update(
                packageVerificationCode={"packageVerificationCodeValue": "0" * 40}),
             "a verification code though"),
            ("files analysed", lambda d: d["packages"][0].pop("filesAnalyzed"),
             "without a verification code"),
            ("a licence without its name", lambda d: d["hasExtractedLicensingInfos"][0].pop(
                "name"), "no text or no name"),
        ]
        for name, fault, message in faults:
            with self.subTest(name=name):
                doc = json.loads(json.dumps(self.doc))
                fault(doc)
                self.assertTrue(any(message in e for e in spdx_errors(doc)), spdx_errors(doc))

    def test_who_supplies_what(self):
        by_name = {p["name"]: p for p in self.doc["packages"]}
        self.assertEqual(by_name["Kandorex"]["supplier"], "Organization: Kandorex")
        self.assertEqual((by_name["Qt"]["supplier"], by_name["Qt"]["originator"]),
                         ("Organization: Debian", "Organization: The Qt Company"))
        for c in self.components[1:]:
            with self.subTest(name=c["name"]):
                self.assertEqual(by_name[c["name"]]["supplier"], "Organization: Debian"
                                 if c["kind"] == "debian" else "Organization: The Qt Company")

    def test_qt_and_every_bundled_component_have_a_purl_or_cpe(self):
        for p in self.doc["packages"][1:]:
            with self.subTest(name=p["name"]):
                self.assertTrue(p.get("externalRefs"))
        qt = next(p for p in self.doc["packages"] if p["name"] == "Qt")
        self.assertEqual([r["referenceLocator"] for r in qt["externalRefs"]], [
            "pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-10?arch=source&distro=debian-12",
            "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*"])

    def test_relationships(self):
        ident = {p["name"]: p["SPDXID"] for p in self.doc["packages"]}
        ident.update({f["fileName"]: f["SPDXID"] for f in self.doc["files"]})
        names = {v: k for k, v in ident.items()} | {"SPDXRef-DOCUMENT": "DOCUMENT"}
        found = {(names[r["spdxElementId"]], r["relationshipType"], names[r["relatedSpdxElement"]])
                 for r in self.doc["relationships"]}
        expected = {("DOCUMENT", "DESCRIBES", "Kandorex"),
                    ("Kandorex", "STATIC_LINK", "Qt"),
                    ("DOCUMENT", "DESCRIBES", "./Kandorex.exe"),
                    ("DOCUMENT", "DESCRIBES", "./Kandorex-1.2-windows-x64.zip"),
                    ("DOCUMENT", "DESCRIBES", "./Kandorex-1.2-x64.msi"),
                    ("DOCUMENT", "DESCRIBES", "./" + support.KIT),
                    ("./Kandorex.exe", "GENERATED_FROM", "Kandorex"),
                    ("./Kandorex-1.2-windows-x64.zip", "CONTAINS", "./Kandorex.exe"),
                    ("./Kandorex-1.2-x64.msi", "CONTAINS", "./Kandorex.exe"),
                    ("./" + support.KIT, "GENERATES", "./Kandorex.exe")}
        expected |= {("Qt", "CONTAINS", c["name"]) for c in self.components
                     if c["kind"] == "qt-bundled"}
        expected |= {("Kandorex", "STATIC_LINK", c["name"]) for c in self.components
                     if c["kind"] == "debian"}
        self.assertEqual(found, expected)

    def test_the_same_release_gives_the_same_document(self):
        self.assertEqual(self.document(), self.doc)
        self.assertEqual(self.doc["creationInfo"]["created"], "2023-11-14T22:13:20Z")
        with open(self.files[1], "ab") as f:
            f.write(b"changed")
        self.assertNotEqual(self.document()["documentNamespace"],
                            self.doc["documentNamespace"])

    def test_the_spdx_command_writes_it_from_components_json(self):
        path = os.path.join(self.release.tmp, "components.json")
        out = os.path.join(self.release.tmp, "release.spdx.json")
        components.write(path, self.components)
        with mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": "1700000000"}):
            spdx.write(path, self.release.qt, self.release.terms, "1.2", out, self.files)
        with open(out, encoding="utf-8") as f:
            self.assertEqual(json.load(f), self.doc)


if __name__ == "__main__":
    unittest.main()
