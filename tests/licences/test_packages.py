"""Debian's side: the source package Qt is built from, the copyright files of the runtime, and
what dpkg-query and /etc/os-release say."""

import calendar
import os
import shutil
import tempfile
import unittest

import support
from licences import packages
from licences.commands import Failure


class SourcePackage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="licences-test-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_a_signed_dsc_is_read_by_its_sha256_sums(self):
        dsc = packages.read_dsc(support.fixture(support.DSC))
        self.assertEqual((dsc["source"], dsc["version"]), ("qt6-base", "6.4.2+dfsg-10"))
        self.assertEqual(dsc["files"], {
            support.ORIG: "4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e",
            support.DEBIAN_TAR:
                "d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c"})

    def test_the_source_folder_must_be_what_the_dsc_names(self):
        folder = os.path.join(self.tmp, "source")
        support.write_source_package(folder)
        self.assertEqual(packages.source_package(folder)["version"], "6.4.2+dfsg-10")
        with open(os.path.join(folder, support.ORIG), "ab") as f:
            f.write(b"changed")
        with self.assertRaisesRegex(Failure, "orig.tar.xz: its SHA-256 is not the one"):
            packages.source_package(folder)
        support.write_source_package(folder)
        open(os.path.join(folder, "stray.txt"), "w").close()
        with self.assertRaisesRegex(Failure, "holds .*stray.txt.*; its .dsc names"):
            packages.source_package(folder)

    def test_the_changelog_time_is_that_of_the_latest_entry(self):
        folder = os.path.join(self.tmp, "source")
        support.write_source_package(folder)
        # "Sun, 28 May 2023 10:41:24 +0200", the first entry's; the one below it is older.
        self.assertEqual(
            packages.changelog_timestamp(os.path.join(folder, support.DEBIAN_TAR)),
            calendar.timegm((2023, 5, 28, 8, 41, 24)))

    def test_upstream_versions(self):
        for debian, upstream in [("6.4.2+dfsg-10", "6.4.2"), ("1:6.8.2+dfsg-9", "6.8.2"),
                                 ("6.8.2~rc1-1", "6.8.2"), ("12.2.0-14+25.2", "12.2.0"),
                                 ("2.12.1", "2.12.1")]:
            with self.subTest(debian=debian):
                self.assertEqual(packages.upstream_version(debian), upstream)


class CopyrightFiles(unittest.TestCase):
    def test_licences_a_machine_readable_file_names(self):
        cases = [
            ("mingw-w64", ["LGPL-2.1+", "ZPL-2.1"]),
            ("qt6-translations", ["GPL-3 with Qt-1.0 exception", "LGPL-2.1"]),
            ("gcc-dep5", ["GPL-3+ with GCC-exception-3.1 exception"]),
            ("gcc-mingw-w64", None),  # free form: Debian's GCC packages
        ]
        for name, licences in cases:
            with self.subTest(name=name):
                text = support.read_fixture("copyright", name)
                self.assertEqual(packages.copyright_licences(text), licences)

    def test_the_gcc_runtime_library_exception(self):
        gcc = support.read_fixture("copyright", "gcc-mingw-w64")
        cases = [
            ("gcc-mingw-w64", gcc, True),
            ("its sentence alone", gcc.split("GCC RUNTIME LIBRARY EXCEPTION")[0], True),
            ("its heading alone", gcc.split("The following runtime libraries")[1]
             .replace("version 3.1 of the GCC", "the GCC"), True),
            ("gcc-dep5", support.read_fixture("copyright", "gcc-dep5"), True),
            ("mingw-w64", support.read_fixture("copyright", "mingw-w64"), False),
            ("another exception", support.read_fixture("copyright", "qt6-translations"), False),
            ("GCC's licence without the exception", gcc.split("Files that have")[0], False),
        ]
        for name, text, granted in cases:
            with self.subTest(name=name):
                self.assertIs(packages.gcc_runtime_exception(text), granted)


class Dpkg(unittest.TestCase):
    def test_dpkg_query_search_output(self):
        answer = ("diversion by dash from: /bin/sh\n"
                  "diversion by dash to: /bin/sh.distrib\n"
                  "mingw-w64-x86-64-dev: /usr/x86_64-w64-mingw32/lib/crt2.o\n"
                  "libc6:amd64: /usr/lib/x86_64-linux-gnu/libc.so.6\n"
                  "gcc-mingw-w64-base, gcc-mingw-w64-x86-64-posix: /usr/share/doc/gcc-x\n")
        self.assertEqual(packages.parse_dpkg_search(answer), {
            "/usr/x86_64-w64-mingw32/lib/crt2.o": "mingw-w64-x86-64-dev",
            "/usr/lib/x86_64-linux-gnu/libc.so.6": "libc6",
            "/usr/share/doc/gcc-x": "gcc-mingw-w64-base",
        })

    def test_the_debian_release_from_os_release(self):
        tmp = tempfile.mkdtemp(prefix="licences-test-")
        self.addCleanup(shutil.rmtree, tmp)
        path = os.path.join(tmp, "os-release")
        for text, distro in [('ID=debian\nVERSION_ID="12"\n', "debian-12"),
                             ('PRETTY_NAME="Debian GNU/Linux 13 (trixie)"\nVERSION_ID="13"\n'
                              'ID=debian\n', "debian-13"),
                             ("ID=debian\n", None),  # testing, unstable: no number
                             ('ID=ubuntu\nVERSION_ID="24.04"\n', None)]:
            with self.subTest(text=text):
                with open(path, "w") as f:
                    f.write(text)
                if distro:
                    self.assertEqual(packages.debian_release(path), distro)
                else:
                    with self.assertRaisesRegex(Failure, "give it with --distro"):
                        packages.debian_release(path)


if __name__ == "__main__":
    unittest.main()
