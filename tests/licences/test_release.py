"""The licences folder and the relink kit's texts: where the release publishes what the LGPL-3.0
asks (each file's address and SHA-256), the credits that licences ask for, and no placeholder
left in what the tooling writes of its own."""

import importlib.util
import os
import re
import unittest

import support
from licences import release
from licences.commands import Failure

ATTRIBUTIONS = support.fixture("qt", "share", "kandorex", "attributions")
# A placeholder: words in angle brackets. Not an address (<http://fsf.org/>, <me@example.org>).
PLACEHOLDER = re.compile(r"<[A-Za-z][^<>@:/\n]*>")


def relink_kit():
    spec = importlib.util.spec_from_file_location(
        "relink_kit", os.path.join(support.SCRIPTS, "relink-kit.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class Licences(unittest.TestCase):
    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)
        self.components = self.release.components()
        self.files = release.published(support.URL, self.release.published,
                                       os.path.join(self.release.qt, "source"))
        self.out = os.path.join(self.release.tmp, "licenses")
        release.write_licences(self.out, self.release.terms, self.components,
                               os.path.join(self.release.qt, "share/kandorex/attributions"),
                               self.files)
        with open(os.path.join(self.out, "NOTICES.txt"), encoding="utf-8") as f:
            self.notices = f.read()
        with open(os.path.join(self.out, "Kandorex.txt"), encoding="utf-8") as f:
            self.terms = f.read()

    def section(self, heading):
        """A component's part of NOTICES.txt: from its heading to the next rule."""
        match = re.search(rf"^{re.escape(heading)}\n=+\n(.*?)(?=^=+\n|\Z)", self.notices,
                          re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(match, f"no section {heading}")
        return match.group(1)

    def published_lines(self):
        """Each published file's address and SHA-256, as the test works them out."""
        lines = [f"  {support.URL}{support.KIT}",
                 f"    SHA-256 {support.sha256_of(self.release.kit)}"]
        for name in (support.DSC, support.DEBIAN_TAR, support.ORIG):
            path = os.path.join(self.release.dist, "source", name)
            lines += [f"  {support.URL}source/{name}", f"    SHA-256 {support.sha256_of(path)}"]
        return lines

    def test_the_notices_name_each_published_file_by_its_address_and_sum(self):
        qt = self.section("Qt 6.4.2+dfsg-10 (QWindowsIntegrationPlugin_init, "
                          "libQt6BundledFreetype.a, libQt6Core.a, libQt6Gui.a)")
        self.assertIn("\n".join(self.published_lines()[:2]), qt)
        self.assertIn("\n".join(self.published_lines()[2:]), qt)
        words = " ".join(qt.split())
        for asked in ("section 4(d)(0) of the LGPL-3.0", "section 6(d) of the GPL-3.0",
                      "from the same place on the network as the program",
                      "The Corresponding Application Code is the relink kit",
                      "The Minimal Corresponding Source is the exact source Qt was built from"):
            self.assertIn(asked, words)

    def test_the_terms_that_ship_are_the_repository_s_then_where_this_release_is(self):
        with open(self.release.terms, encoding="utf-8") as f:
            terms = f.read()
        self.assertTrue(self.terms.startswith(terms))
        self.assertTrue(self.terms.rstrip().endswith("\n".join(self.published_lines())))

    def test_the_freetype_credit_with_the_year_of_the_code_linked(self):
        for heading, year in (("Freetype 2 2.12.1", 2022),
                              ("Anti-aliasing rasterizer from FreeType 2", 2016)):
            with self.subTest(heading=heading):
                section = self.section(heading)
                self.assertIn(f"  Portions of this software are copyright \u00a9 {year} The "
                              "FreeType Project\n  (www.freetype.org).  All rights reserved.",
                              section)
                self.assertIn("under the FreeType License (FTL)", " ".join(section.split()))
        self.assertNotIn("FreeType Project", self.section("Freetype 2 - zlib"))

    def test_the_gcc_runtime_is_linked_under_its_exception(self):
        sentence = ("linked in under the GCC Runtime Library Exception, version 3.1: it lets a "
                    "program compiled with GCC be conveyed under terms of its maker's choice, "
                    "which is why the GNU General Public License, version 3, that the copyright "
                    "file names does not extend to the program.")
        for heading in ("g++-mingw-w64-x86-64-posix 12.2.0-14+25.2",
                        "gcc-mingw-w64-x86-64-posix 12.2.0-14+25.2"):
            with self.subTest(heading=heading):
                section = self.section(heading)
                self.assertIn(sentence, " ".join(section.split()))
                # Before the copyright file, not somewhere after it.
                self.assertLess(section.index("GCC Runtime Library Exception, version 3.1"),
                                section.index("Its copyright file"))
        for heading in ("mingw-w64-x86-64-dev 10.0.0-3", "qt6-translations-l10n 6.4.2-1"):
            with self.subTest(heading=heading):
                self.assertNotIn("Runtime Library Exception", self.section(heading))

    def test_no_placeholder_in_what_the_tooling_writes(self):
        # Texts that are quoted, as they are, are not the tooling's: the licence texts and the
        # copyright files (the GPL's own template is in the fixture's GPL-3.0-only.txt).
        quoted = []
        for folder, _, names in os.walk(ATTRIBUTIONS):
            quoted += [os.path.join(folder, n) for n in names if not n.endswith(".json")]
        quoted += [c["copyright_file"] for c in self.components if c["kind"] == "debian"]
        own = self.notices
        for path in quoted:
            with open(path, encoding="utf-8") as f:
                own = own.replace(f.read().rstrip(), "")
        # Qt's BSD-3-Clause.txt begins with its template: quoted, it is not ours.
        self.assertIn("Copyright (c) <year> <owner>.", self.notices)
        kit = relink_kit()
        qt_steps = kit.qt_build_steps(self.release.qt, support.KIT, support.URL)
        texts = {"NOTICES.txt": own, "Kandorex.txt": self.terms,
                 "README.txt": kit.readme("1.2", "     g++-mingw-w64-x86-64-posix 12.2.0\n",
                                          qt_steps),
                 "link.sh": kit.link_script('x86_64-w64-mingw32-g++-posix -o Kandorex.exe '
                                            '"$qt"/lib/libQt6Core.a')}
        for name, text in texts.items():
            with self.subTest(name=name):
                self.assertEqual(PLACEHOLDER.findall(text), [])

    def test_the_placeholder_check_sees_one(self):
        # What the test above looks for, in the form that used to be written.
        self.assertRegex("published with this release (Kandorex-<version>-windows-x64-relink-"
                         "kit.zip)", PLACEHOLDER)
        self.assertNotRegex("Copyright (C) 2009 Free Software Foundation, Inc. <http://fsf.org/>"
                            " Rahul Bhalerao <rahul.bhalerao@redhat.com>", PLACEHOLDER)


class Published(unittest.TestCase):
    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)
        self.source = os.path.join(self.release.qt, "source")

    def test_the_kit_first_then_the_dsc_then_the_tarballs(self):
        files = release.published(support.URL.rstrip("/"), list(reversed(self.release.published)),
                                  self.source)
        self.assertEqual([f["address"] for f in files], [
            support.URL + support.KIT, support.URL + "source/" + support.DSC,
            support.URL + "source/" + support.DEBIAN_TAR, support.URL + "source/" + support.ORIG])

    def test_what_cannot_be_published(self):
        dist = os.path.join(self.release.dist, "source")
        other = os.path.join(self.release.dist, "Kandorex-1.2-x64.msi")
        open(other, "w").close()
        changed = os.path.join(self.release.tmp, support.ORIG)
        with open(changed, "wb") as f:
            f.write(b"another source")
        cases = [
            ("no URL", "", self.release.published, "no web address"),
            ("a placeholder URL", "https://<host>/", self.release.published, "no web address"),
            ("a source file left out", support.URL,
             [p for p in self.release.published if not p.endswith(".orig.tar.xz")],
             "published without qt6-base_6.4.2.dfsg.orig.tar.xz"),
            ("another source file", support.URL,
             [p for p in self.release.published if not p.endswith(".orig.tar.xz")] + [changed],
             "is not the qt6-base_6.4.2.dfsg.orig.tar.xz that Qt was built from"),
            ("no kit", support.URL, self.release.published[1:], "0 relink kits"),
            ("a file of neither", support.URL, self.release.published + [other],
             "Kandorex-1.2-x64.msi: published beside the program, but neither"),
            ("a file not there", support.URL,
             self.release.published + [os.path.join(dist, "gone.dsc")], "gone.dsc: a published "
                                                                        "file that is not there"),
        ]
        for name, url, paths, message in cases:
            with self.subTest(name=name):
                with self.assertRaisesRegex(Failure, message):
                    release.published(url, paths, self.source)


class KitReadme(unittest.TestCase):
    def test_how_qt_was_built_for_the_release(self):
        r = support.Release()
        self.addCleanup(r.cleanup)
        steps = relink_kit().qt_build_steps(r.qt, support.KIT, support.URL)
        lines = steps.splitlines()
        # Its own address, without a sum; the source's with theirs.
        self.assertIn(f"  {support.URL}{support.KIT}", lines)
        self.assertNotIn("SHA-256", lines[lines.index(f"  {support.URL}{support.KIT}") + 1])
        dsc = os.path.join(r.qt, "source", support.DSC)
        self.assertEqual(lines[lines.index(f"  {support.URL}source/{support.DSC}") + 1],
                         f"    SHA-256 {support.sha256_of(dsc)}")
        # The steps: unpack, then the kit's build-qt.sh (the script qt.sh builds with) with the
        # toolchain and the choices; the time it gives the build, said with its value.
        commands = [line.strip() for line in lines if line.startswith("  ") and
                    not line.startswith(("  http", "    SHA-256"))]
        self.assertEqual(commands, [
            "kit=$(pwd)",
            "mkdir -p ~/qt-build && cd ~/qt-build",
            f"dpkg-source -x {support.DSC}",
            "# Change qt6-base-6.4.2+dfsg/ as you like, then:",
            'sh "$kit/build-qt.sh" qt6-base-6.4.2+dfsg ~/qt-windows \\',
            '-DCMAKE_TOOLCHAIN_FILE="$kit/mingw-w64-x86_64.cmake" \\',
            "$(grep -v '^#' \"$kit/qt-configure.txt\")",
        ])
        self.assertIn("SOURCE_DATE_EPOCH, here 1685263284 (2023-05-28 08:41:24 UTC)",
                      " ".join(steps.split()))


if __name__ == "__main__":
    unittest.main()
