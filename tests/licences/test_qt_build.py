"""What Qt's build made each object of: Ninja's logs read, generated files followed to what they
were made of, and Qt's attribution files read with their quirks and matched to files."""

import io
import os
import shutil
import tempfile
import unittest
from unittest import mock

import support
from licences.qt_build import (ATTRIBUTIONS, BuildGraph, covers, parse_deps, parse_query,
                               qt_inputs, read_attributions)

FIXTURE_ATTRIBUTIONS = support.fixture("qt", "share", "kandorex", "attributions")
# In two pieces: whole, it would declare a licence of this file to the repository's REUSE check.
TAG = "SPDX-" + "License-Identifier:"


class NinjaOutput(unittest.TestCase):
    def test_deps_lists_each_target_with_what_the_compiler_read(self):
        self.assertEqual(parse_deps(support.read_fixture("ninja-deps.txt")), {
            "CMakeFiles/Kandorex.dir/Kandorex.cpp.obj": [
                "/fixture-root/Kandorex.cpp", "/fixture-qt/include/QtCore/qstring.h",
                "/usr/share/mingw-w64/include/windows.h"],
            "core/CMakeFiles/kandorex_core.dir/WallCalculator.cpp.obj": [
                "/fixture-root/core/WallCalculator.cpp",
                "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/include/c++/string"],
            # A stale record counts too: the object was made of these when it was last built.
            "ui/CMakeFiles/kandorex_ui.dir/qrc_toolkit_catalogue.cpp.obj": [
                "ui/qrc_toolkit_catalogue.cpp"],
            "ui/CMakeFiles/kandorex_ui.dir/kandorex_ui_autogen/mocs_compilation.cpp.obj": [
                "ui/kandorex_ui_autogen/mocs_compilation.cpp", "/fixture-root/ui/MainWindow.h"],
        })

    def test_query_keeps_explicit_and_implicit_inputs_not_order_only_ones_nor_outputs(self):
        inputs = parse_query(support.read_fixture("ninja-query.txt"))
        self.assertEqual(inputs["ui/qrc_toolkit_catalogue.cpp"], [
            "ui/toolkit_catalogue.qrc", "/fixture-tools/rcc", "/fixture-root/ui/CMakeLists.txt"])
        self.assertEqual(inputs["core/libkandorex_core.a"],
                         ["core/CMakeFiles/kandorex_core.dir/WallCalculator.cpp.obj"])
        self.assertEqual(len(inputs), 5)


class Graph(unittest.TestCase):
    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)
        self.graph = BuildGraph(self.release.build, tool=self.release.ninja)

    def test_an_embedded_resource_is_followed_to_the_files_it_embeds(self):
        # The object is made of a generated source, made from a generated .qrc, made from a
        # translation: that file, and the tool that ran (left to the caller to tell apart), but
        # not CMake's scripts that direct the steps.
        self.assertEqual(
            self.graph.sources_of("ui/CMakeFiles/kandorex_ui.dir/qrc_toolkit_catalogue.cpp.obj"),
            {"/usr/share/qt6/translations/qtbase_zh_CN.qm",
             os.path.join(self.release.tools, "rcc")})

    def test_an_archive_s_members_are_its_objects_by_name(self):
        self.assertEqual(self.graph.archive_members(["core/libkandorex_core.a"]), {
            "core/libkandorex_core.a": {"WallCalculator.cpp.obj": [
                "core/CMakeFiles/kandorex_core.dir/WallCalculator.cpp.obj"]}})


class Attributions(unittest.TestCase):
    def entry(self, folder, ident):
        entries = read_attributions(os.path.join(FIXTURE_ATTRIBUTIONS, folder,
                                                 "qt_attribution.json"))
        return next(e for e in entries if e["Id"] == ident)

    def test_qt_s_quirks_repeated_keys_and_line_breaks_in_strings(self):
        ucd = self.entry("src/corelib/text", "unicode-character-database")
        self.assertEqual(ucd["Version"], "28")  # the second of two Version keys
        self.assertEqual(ucd["Files"], "qunicodetables_p.h qunicodetables.cpp")
        self.assertEqual(ucd["Description"].split("\n")[1],
                         " define the Unicode character properties and internal mappings.")

    def test_a_file_of_one_entry_or_of_a_list(self):
        single = read_attributions(os.path.join(FIXTURE_ATTRIBUTIONS, "src/3rdparty/zlib",
                                                "qt_attribution.json"))
        listed = read_attributions(os.path.join(FIXTURE_ATTRIBUTIONS, "src/3rdparty/freetype",
                                                "qt_attribution.json"))
        self.assertEqual([e["Id"] for e in single], ["zlib"])
        self.assertEqual([e["Id"] for e in listed], ["freetype", "freetype-zlib"])

    def test_which_files_an_entry_speaks_for(self):
        cases = [
            # folder of the json, Id, file of Qt's source, covered
            # Path: a file
            ("src/gui/painting", "grayraster", "src/gui/painting/qgrayraster.c", True),
            ("src/gui/painting", "grayraster", "src/gui/painting/qpainter.cpp", False),
            ("src/gui/painting", "xserverhelper", "src/gui/painting/qregion.cpp", True),  # Files
            ("src/gui/painting", "xserverhelper", "src/gui/painting/qregion.cpp.in", False),
            ("src/3rdparty/freetype", "freetype-zlib", "src/3rdparty/freetype/src/gzip/ftgzip.c",
             True),  # Path: a folder
            ("src/3rdparty/freetype", "freetype-zlib", "src/3rdparty/freetype/src/base/ftbase.c",
             False),
            ("src/3rdparty/freetype", "freetype", "src/3rdparty/freetype/src/base/ftbase.c",
             True),  # neither: the whole folder
            ("src/3rdparty/freetype", "freetype", "src/3rdparty/freetype2/ftbase.c", False),
            ("src/corelib/text", "unicode-character-database",
             "src/corelib/text/qunicodetables_p.h", True),  # Files: names in one string
            ("src/corelib/text", "unicode-character-database", "src/corelib/text/qstring.cpp",
             False),
        ]
        for folder, ident, path, expected in cases:
            with self.subTest(ident=ident, path=path):
                self.assertIs(covers(folder, self.entry(folder, ident), path), expected)

    def test_files_as_a_list_or_separated_by_commas(self):
        for files in (["DejaVuSans.ttf", "fonts/DejaVuSansMono.ttf"],
                      "DejaVuSans.ttf, fonts/DejaVuSansMono.ttf"):
            with self.subTest(files=files):
                entry = {"Id": "dejavu", "Files": files}
                for name in ("DejaVuSans.ttf", "fonts/DejaVuSansMono.ttf"):
                    self.assertTrue(covers("src/3rdparty/wasm", entry, f"src/3rdparty/wasm/{name}"))
                self.assertFalse(covers("src/3rdparty/wasm", entry,
                                        "src/3rdparty/wasm/Vera.ttf"))


if __name__ == "__main__":
    unittest.main()


class QtInputs(unittest.TestCase):
    """qt-inputs, on a small Qt source and build: Qt caches made earlier are read again, so what
    it writes keeps its form."""

    def test_what_each_installed_object_was_made_of(self):
        tmp = tempfile.mkdtemp(prefix="licences-test-")
        self.addCleanup(shutil.rmtree, tmp)
        source, build, prefix = (os.path.join(tmp, d) for d in ("src", "build", "prefix"))
        files = {
            "src/3rdparty/zlib/qt_attribution.json": support.read_fixture(
                "qt/share/kandorex/attributions/src/3rdparty/zlib/qt_attribution.json"),
            "src/3rdparty/zlib/LICENSE": "zlib licence\n",
            "src/3rdparty/zlib/src/inflate.c": "/* zlib */\n",
            "src/corelib/text/qstring.cpp": f"// {TAG} LGPL-3.0-only\n",
            "src/corelib/text/qstring.h": f"// {TAG} BSD-3-Clause\n",
            "src/corelib/mimetypes/mime.xml": "<x/>\n",
            "tests/auto/qt_attribution.json": "{}",  # tests are not what Qt installs
            "LICENSES/LGPL-3.0-only.txt": "LGPL\n",
        }
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(source, rel)), exist_ok=True)
            with open(os.path.join(source, rel), "w") as f:
                f.write(text)
        os.makedirs(os.path.join(build, "lib"))
        open(os.path.join(build, "lib", "libQt6Core.a"), "w").close()
        os.makedirs(os.path.join(prefix, "share", "kandorex"))
        with open(os.path.join(build, "install_manifest.txt"), "w") as f:
            f.write(f"{prefix}/lib/libQt6Core.a\n"
                    f"{prefix}/lib/objects-Release/Core_resources_1/.rcc/qrc_mime.cpp.obj\n")
        core = "src/corelib/CMakeFiles/Core.dir"
        answers = {
            ("-t", "deps"): f"{core}/text/qstring.cpp.obj: #deps 2, deps mtime 1 (VALID)\n"
                            f"    {source}/src/corelib/text/qstring.cpp\n"
                            f"    {source}/src/corelib/text/qstring.h\n\n"
                            f"{core}/__/3rdparty/zlib/src/inflate.c.obj: #deps 1, deps mtime 1 "
                            f"(VALID)\n    {source}/src/3rdparty/zlib/src/inflate.c\n\n"
                            "src/corelib/CMakeFiles/Core_resources_1.dir/.rcc/qrc_mime.cpp.obj: "
                            "#deps 1, deps mtime 1 (VALID)\n    src/corelib/.rcc/qrc_mime.cpp\n\n",
            ("-t", "targets", "all"): "src/corelib/.rcc/qrc_mime.cpp: CUSTOM_COMMAND\n"
                                      "lib/libQt6Core.a: CXX_STATIC_LIBRARY_LINKER__Core_Release\n",
            ("-t", "query", "src/corelib/.rcc/qrc_mime.cpp"):
                "src/corelib/.rcc/qrc_mime.cpp:\n  input: CUSTOM_COMMAND\n"
                f"    {source}/src/corelib/mimetypes/mime.xml\n  outputs:\n",
            ("-t", "query", "lib/libQt6Core.a"):
                "lib/libQt6Core.a:\n  input: CXX_STATIC_LIBRARY_LINKER__Core_Release\n"
                f"    {core}/text/qstring.cpp.obj\n    {core}/__/3rdparty/zlib/src/inflate.c.obj\n"
                "  outputs:\n",
        }
        with mock.patch("licences.qt_build.ninja", lambda _, *args: answers[args]), \
                mock.patch("sys.stderr", io.StringIO()):
            qt_inputs(build, source, prefix)
        with open(os.path.join(prefix, "share", "kandorex", "qt-inputs.json")) as f:
            written = f.read()
        # The form of the caches made so far: one-space indents, sorted keys, no final newline.
        self.assertEqual(written, """{
 "attributions": [
  "src/3rdparty/zlib/qt_attribution.json"
 ],
 "objects": {
  "lib/libQt6Core.a(inflate.c.obj)": {
   "files": [
    "src/3rdparty/zlib/src/inflate.c"
   ],
   "licences": []
  },
  "lib/libQt6Core.a(qstring.cpp.obj)": {
   "files": [],
   "licences": [
    "LGPL-3.0-only"
   ]
  },
  "lib/objects-Release/Core_resources_1/.rcc/qrc_mime.cpp.obj": {
   "files": [],
   "licences": []
  }
 }
}""")
        kept = sorted(os.path.relpath(os.path.join(d, n), os.path.join(prefix, ATTRIBUTIONS))
                      for d, _, names in os.walk(os.path.join(prefix, ATTRIBUTIONS)) for n in names)
        self.assertEqual(kept, ["LICENSES/LGPL-3.0-only.txt", "src/3rdparty/zlib/LICENSE",
                                "src/3rdparty/zlib/qt_attribution.json"])
