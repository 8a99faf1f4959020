"""What the program's link took in: the linker map read, and each object found to be Qt's (with
the attributions of what it was made of), the program's own, or a Debian package's."""

import json
import os
import unittest

import support
from licences import components as components_json
from licences.commands import Failure
from licences.link import linked_files

GCC = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix"
MINGW = f"{GCC}/../../../../x86_64-w64-mingw32/lib"


class LinkerMap(unittest.TestCase):
    def test_members_then_objects_loaded_as_they_are(self):
        self.assertEqual(linked_files(support.fixture("Kandorex.map")), [
            "core/libkandorex_core.a(WallCalculator.cpp.obj)",
            "ui/libkandorex_ui.a(qrc_toolkit_catalogue.cpp.obj)",
            "ui/libkandorex_ui.a(mocs_compilation.cpp.obj)",
            "/fixture-qt/lib/libQt6Core.a(qstring.cpp.obj)",
            "/fixture-qt/lib/libQt6Core.a(qunicodetables.cpp.obj)",
            "/fixture-qt/lib/libQt6Core.a(inflate.c.obj)",
            "/fixture-qt/lib/libQt6Gui.a(qpainter.cpp.obj)",
            "/fixture-qt/lib/libQt6Gui.a(qgrayraster.c.obj)",
            "/fixture-qt/lib/libQt6Gui.a(qrhid3d12.cpp.obj)",
            "/fixture-qt/lib/libQt6BundledFreetype.a(ftgzip.c.obj)",
            f"{GCC}/libstdc++.a(string-inst.o)",
            f"{GCC}/libgcc.a(_chkstk_ms.o)",
            f"{MINGW}/libmingwex.a(lib64_libmingwex_a-mingw_vfprintf.o)",
            f"{MINGW}/libkernel32.a(dyyls00123.o)",
            # LOAD lines: objects, not archives (their members count), not the linker's own
            # "dll stuff" and "linker stubs"; nothing from the discarded sections.
            f"{MINGW}/crt2.o",
            f"{GCC}/crtbegin.o",
            "CMakeFiles/Kandorex.dir/Kandorex.cpp.obj",
            "/fixture-qt/plugins/platforms/objects-Release/QWindowsIntegrationPlugin_init/"
            "QWindowsIntegrationPlugin_init.cpp.obj",
            f"{GCC}/crtend.o",
        ])


class Components(unittest.TestCase):
    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)

    def test_what_the_fixture_link_took_in(self):
        found = self.release.components()
        summary = [(c["kind"], c.get("id", c["name"]), c["version"]) for c in found]
        self.assertEqual(summary, [
            ("qt", "Qt", "6.4.2+dfsg-10"),
            # Each attribution whose files went into a linked object; not the smooth scaling
            # (qimagescale: only discarded), not CLDR nor the X server helper (not linked).
            ("qt-bundled", "d3d12memoryallocator", "f128d39b7a95b4235bd228d231646278dc6c24b2"),
            ("qt-bundled", "freetype", "2.12.1"),
            ("qt-bundled", "freetype-zlib", ""),
            ("qt-bundled", "grayraster", ""),
            ("qt-bundled", "unicode-character-database", "28"),
            ("qt-bundled", "zlib", "1.3.1"),
            # The runtime's archives and objects, and what the program's own objects were made
            # of: the runtime's headers, the toolkit's translation.
            ("debian", "g++-mingw-w64-x86-64-posix", "12.2.0-14+25.2"),
            ("debian", "gcc-mingw-w64-x86-64-posix", "12.2.0-14+25.2"),
            ("debian", "mingw-w64-common", "10.0.0-3"),
            ("debian", "mingw-w64-x86-64-dev", "10.0.0-3"),
            ("debian", "qt6-translations-l10n", "6.4.2-1"),
        ])
        qt = found[0]
        self.assertEqual(qt["parts"], ["QWindowsIntegrationPlugin_init", "libQt6BundledFreetype.a",
                                       "libQt6Core.a", "libQt6Gui.a"])
        # The open-source choices only, each declared licence once.
        self.assertEqual(qt["licence"],
                         "BSD-3-Clause AND (LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only)")
        self.assertEqual(qt["source"], [support.DEBIAN_TAR, support.DSC, support.ORIG])
        debian = {c["name"]: (c["parts"], c["files"]) for c in found if c["kind"] == "debian"}
        self.assertEqual(debian["g++-mingw-w64-x86-64-posix"], (["libstdc++.a", "string"], 2))
        self.assertEqual(debian["mingw-w64-x86-64-dev"],
                         (["crt2.o", "libkernel32.a", "libmingwex.a"], 3))
        # The one it embeds; not one that moc's step lists with every file of its target.
        self.assertEqual(debian["qt6-translations-l10n"], (["qtbase_zh_CN.qm"], 1))

    def test_a_file_of_no_package_stops_the_notices(self):
        def packages_of(paths):
            return {p: None if p.endswith("windows.h") else support.PACKAGE_OF.get(
                os.path.normpath(p)) for p in paths}
        with self.assertRaisesRegex(Failure, r"usr/share/mingw-w64/include/windows\.h: in the "
                                             r"program, but neither .*licence is unknown"):
            self.release.components(packages_of=packages_of)

    def test_an_object_of_qt_that_its_build_did_not_describe_stops_the_notices(self):
        with open(self.release.map, "a", encoding="utf-8") as f:
            f.write(f"LOAD {self.release.qt}/lib/objects-Release/QtExtra/extra.cpp.obj\n")
        with self.assertRaisesRegex(Failure, "extra.cpp.obj: an object of Qt that .*qt-inputs"):
            self.release.components()

    def test_components_json_is_written_and_read_in_its_one_shape(self):
        found = self.release.components()
        path = os.path.join(self.release.tmp, "components.json")
        components_json.write(path, found)
        self.assertEqual(components_json.read(path), found)
        broken = [dict(c) for c in found]
        del broken[2]["purl"]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(broken, f)
        with self.assertRaisesRegex(Failure, "Freetype 2 .qt-bundled. has the fields"):
            components_json.read(path)
        broken = [dict(c) for c in found]
        broken[-1]["files"] = "1"
        with self.assertRaisesRegex(Failure, "qt6-translations-l10n's files is not of type"):
            components_json.write(path, broken)


if __name__ == "__main__":
    unittest.main()
