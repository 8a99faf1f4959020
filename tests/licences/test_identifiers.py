"""Package URLs and CPE names: encoded as the purl format asks, taken from Qt's attribution data
where it has them ($<VERSION> filled in), from identifiers.txt where not, and none stops it."""

import os
import unittest

import support
from forms import cpe_errors, purl_errors
from licences import identifiers
from licences.commands import Failure
from licences.qt_build import read_attributions

ATTRIBUTIONS = support.fixture("qt", "share", "kandorex", "attributions")


def attribution(folder, ident):
    return next(e for e in read_attributions(os.path.join(ATTRIBUTIONS, folder,
                                                          "qt_attribution.json"))
                if e["Id"] == ident)


class Encoding(unittest.TestCase):
    def test_debian_package_urls(self):
        cases = [
            # name, version, architecture, release: the purl
            ("g++-mingw-w64-x86-64-posix", "12.2.0-14+25.2", "amd64", "debian-12",
             "pkg:deb/debian/g%2B%2B-mingw-w64-x86-64-posix@12.2.0-14%2B25.2"
             "?arch=amd64&distro=debian-12"),
            ("qt6-base", "6.4.2+dfsg-10", "source", "debian-12",
             "pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-10?arch=source&distro=debian-12"),
            ("qt6-base", "1:6.8.2~rc1+dfsg-1", "source", "debian-13",  # an epoch's ':' stays
             "pkg:deb/debian/qt6-base@1:6.8.2~rc1%2Bdfsg-1?arch=source&distro=debian-13"),
        ]
        for name, version, arch, distro, expected in cases:
            with self.subTest(name=name, version=version):
                made = identifiers.debian_purl(name, version, arch, distro)
                self.assertEqual(made, expected)
                self.assertEqual(purl_errors(made), [])

    def test_other_components_of_a_purl(self):
        cases = [
            (dict(kind="generic", name="a@b?c d"), "pkg:generic/a%40b%3Fc%20d"),
            (dict(kind="GitHub", name="pcre2", namespace="pcre2project", version="pcre2-10.40",
                  subpath="./src/sljit/"), "pkg:github/pcre2project/pcre2@pcre2-10.40#src/sljit"),
            (dict(kind="generic", name="x", qualifiers={"vcs": "git", "Arch": "x86", "no": ""}),
             "pkg:generic/x?arch=x86&vcs=git"),  # sorted by key, lower case, empty left out
        ]
        for arguments, expected in cases:
            with self.subTest(**arguments):
                made = identifiers.purl(**arguments)
                self.assertEqual(made, expected)
                self.assertEqual(purl_errors(made), [])

    def test_qt_by_its_debian_source_and_upstream_version(self):
        self.assertEqual(identifiers.qt_identifiers("qt6-base", "6.4.2+dfsg-10", "debian-12"), {
            "purl": ["pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-10?arch=source&distro=debian-12"],
            "cpe": ["cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*"]})


class FromAttributions(unittest.TestCase):
    def setUp(self):
        self.table = identifiers.read_table()

    def test_the_attribution_s_own_with_its_version_filled_in(self):
        cases = [
            # Qt 6.8's shape: a string each, with the version placeholder
            (attribution("src/3rdparty/zlib", "zlib"),
             {"purl": ["pkg:github/madler/zlib@v1.3.1"],
              "cpe": ["cpe:2.3:a:zlib:zlib:1.3.1:*:*:*:*:*:*:*"]}),
            # a list of purls, no CPE (none in the table either)
            (attribution("src/3rdparty/D3D12MemoryAllocator", "d3d12memoryallocator"),
             {"purl": ["pkg:github/GPUOpen-LibrariesAndSDKs/D3D12MemoryAllocator@"
                       "f128d39b7a95b4235bd228d231646278dc6c24b2"], "cpe": []}),
            # a version that needs encoding in each form
            ({"Id": "doubleconversion", "Version": "3.2.0+e634f265",
              "PURL": "pkg:generic/double-conversion@$<VERSION>",
              "CPE": "cpe:2.3:a:google:double-conversion:$<VERSION>:*:*:*:*:*:*:*"},
             {"purl": ["pkg:generic/double-conversion@3.2.0%2Be634f265"],
              "cpe": ["cpe:2.3:a:google:double-conversion:3.2.0\\+e634f265:*:*:*:*:*:*:*"]}),
            # a purl of its own; the table gives the CPE it leaves out
            ({"Id": "zlib", "Version": "1.3", "PURL": ["pkg:github/madler/zlib@v$<VERSION>"]},
             {"purl": ["pkg:github/madler/zlib@v1.3"],
              "cpe": ["cpe:2.3:a:zlib:zlib:1.3:*:*:*:*:*:*:*"]}),
            # Qt 6.8's FreeType: its tag writes the version with dashes
            ({"Id": "freetype", "Version": "2.13.3",
              "PURL": ["pkg:github/freetype/freetype@VER-$<VERSION_DASHED>"],
              "CPE": ["cpe:2.3:a:freetype:freetype:$<VERSION>:*:*:*:*:*:*:*"]},
             {"purl": ["pkg:github/freetype/freetype@VER-2-13-3"],
              "cpe": ["cpe:2.3:a:freetype:freetype:2.13.3:*:*:*:*:*:*:*"]}),
            # Qt 6.8's generic purls name where the code came from in a qualifier
            ({"Id": "xserverhelper", "Version": "Unknown",
              "PURL": "pkg:generic/xserverhelper?download_url=https://www.x.org/"},
             {"purl": ["pkg:generic/xserverhelper?download_url=https://www.x.org/"],
              "cpe": []}),
            # neither: the table's (Qt 6.4's FreeType)
            (attribution("src/3rdparty/freetype", "freetype"),
             {"purl": ["pkg:generic/freetype@2.12.1"],
              "cpe": ["cpe:2.3:a:freetype:freetype:2.12.1:*:*:*:*:*:*:*"]}),
        ]
        for entry, expected in cases:
            with self.subTest(ident=entry["Id"]):
                made = identifiers.bundled_identifiers(entry, self.table)
                self.assertEqual(made, expected)
                self.assertEqual([e for p in made["purl"] for e in purl_errors(p)]
                                 + [e for c in made["cpe"] for e in cpe_errors(c)], [])

    def test_a_component_named_by_neither_stops_the_notices(self):
        entry = {"Id": "libjpeg", "Name": "LibJPEG-turbo", "Version": "2.1.4"}
        with self.assertRaisesRegex(Failure, r"LibJPEG-turbo \(libjpeg\) is in the program, but "
                                             r"neither .* nor .*identifiers\.txt names it"):
            identifiers.bundled_identifiers(entry, self.table)

    def test_a_version_placeholder_without_a_version_stops_the_notices(self):
        with self.assertRaisesRegex(Failure, "zlib .zlib.: its purl .* needs the attribution's "
                                             "Version"):
            identifiers.bundled_identifiers({"Id": "zlib", "Name": "zlib"}, self.table)

    def test_a_placeholder_it_cannot_fill_stops_the_notices(self):
        entry = {"Id": "freetype", "Name": "Freetype 2", "Version": "2.13.3",
                 "PURL": "pkg:github/freetype/freetype@VER-$<VERSION_UNDERSCORED>"}
        with self.assertRaisesRegex(Failure, r"Freetype 2 \(freetype\): its purl .* holds "
                                             r"\$<VERSION_UNDERSCORED>"):
            identifiers.bundled_identifiers(entry, self.table)

    def test_every_line_of_the_table_gives_well_formed_names(self):
        self.assertGreaterEqual(len(self.table), 20)
        for ident in self.table:
            with self.subTest(ident=ident):
                made = identifiers.bundled_identifiers({"Id": ident, "Version": "1.2.3"},
                                                       self.table)
                self.assertTrue(made["purl"] or made["cpe"])
                self.assertEqual([e for p in made["purl"] for e in purl_errors(p)]
                                 + [e for c in made["cpe"] for e in cpe_errors(c)], [])

    def test_the_components_qt_6_4_and_6_8_link_are_in_the_table(self):
        linked = ["zlib", "freetype", "freetype-zlib", "freetype-bdf", "freetype-pcf",
                  "grayraster", "libpng", "harfbuzz-ng", "pcre2", "pcre2-sljit", "md4c",
                  "doubleconversion", "tinycbor", "blake2", "sha3_keccak", "sha3_endian",
                  "siphash", "unicode-character-database", "unicode-cldr", "easing", "md4", "md5",
                  "sha1", "rfc6234", "smooth-scaling-algorithm", "xserverhelper",
                  "icc-sRGB-color-profile", "d3d12memoryallocator", "tika-mimetypes"]
        self.assertEqual([i for i in linked if i not in self.table], [])


if __name__ == "__main__":
    unittest.main()
