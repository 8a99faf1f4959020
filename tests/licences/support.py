"""What the tests of the licence tooling share: the fixtures, and a release made of them in a
temporary folder (a Qt prefix as qt.sh leaves it, a program build with its linker map, the files
published beside the program), with Ninja and dpkg-query answered from the fixtures."""

import hashlib
import importlib.util
import io
import lzma
import os
import shutil
import stat
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
SCRIPTS = os.path.normpath(os.path.join(HERE, "..", "..", "scripts", "windows"))
sys.path.insert(0, SCRIPTS)

# Without them the tooling cannot run, and neither can its tests: say so, and fail.
for module, package in (("debian", "python3-debian"),
                        ("license_expression", "python3-license-expression")):
    if importlib.util.find_spec(module) is None:
        raise ImportError(f"{package} is not installed, which the licence tooling needs: "
                          f"apt-get install {package} (scripts/deps.sh lists it)")

from licences import link  # noqa: E402 (the path above first)
from licences.commands import fail  # noqa: E402
from licences.qt_build import BuildGraph, parse_query  # noqa: E402

URL = "https://www.kandorex.example/download/kandorex-1.2/"
KIT = "Kandorex-1.2-windows-x64-relink-kit.zip"
DSC = "qt6-base_6.4.2+dfsg-10.dsc"
ORIG = "qt6-base_6.4.2+dfsg.orig.tar.xz"
DEBIAN_TAR = "qt6-base_6.4.2+dfsg-10.debian.tar.xz"

# What dpkg-query -S answers for the runtime's files on Debian 12, by their normalised paths, and
# the packages' versions (dpkg-query -W).
GCC = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix"
PACKAGE_OF = {
    f"{GCC}/libstdc++.a": "g++-mingw-w64-x86-64-posix",
    f"{GCC}/include/c++/string": "g++-mingw-w64-x86-64-posix",
    f"{GCC}/libgcc.a": "gcc-mingw-w64-x86-64-posix",
    f"{GCC}/crtbegin.o": "gcc-mingw-w64-x86-64-posix",
    f"{GCC}/crtend.o": "gcc-mingw-w64-x86-64-posix",
    "/usr/x86_64-w64-mingw32/lib/crt2.o": "mingw-w64-x86-64-dev",
    "/usr/x86_64-w64-mingw32/lib/libmingwex.a": "mingw-w64-x86-64-dev",
    "/usr/x86_64-w64-mingw32/lib/libkernel32.a": "mingw-w64-x86-64-dev",
    "/usr/share/mingw-w64/include/windows.h": "mingw-w64-common",
    "/usr/share/qt6/translations/qtbase_zh_CN.qm": "qt6-translations-l10n",
    "/usr/share/qt6/translations/qtbase_de.qm": "qt6-translations-l10n",
}
VERSION_OF = {
    "g++-mingw-w64-x86-64-posix": ("12.2.0-14+25.2", "amd64"),
    "gcc-mingw-w64-x86-64-posix": ("12.2.0-14+25.2", "amd64"),
    "mingw-w64-x86-64-dev": ("10.0.0-3", "all"),
    "mingw-w64-common": ("10.0.0-3", "all"),
    "qt6-translations-l10n": ("6.4.2-1", "all"),
}
COPYRIGHT_OF = {
    "g++-mingw-w64-x86-64-posix": "gcc-mingw-w64",
    "gcc-mingw-w64-x86-64-posix": "gcc-mingw-w64",
    "mingw-w64-x86-64-dev": "mingw-w64",
    "mingw-w64-common": "mingw-w64",
    "qt6-translations-l10n": "qt6-translations",
}


def fixture(*parts):
    return os.path.join(FIXTURES, *parts)


def read_fixture(*parts):
    with open(fixture(*parts), encoding="utf-8") as f:
        return f.read()


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_tar_xz(path, members):
    """A small .tar.xz of the given {name: bytes}, the same bytes each time."""
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w") as tar:
        for name, content in members.items():
            info = tarfile.TarInfo(name)
            info.size, info.mtime = len(content), 1685263284
            tar.addfile(info, io.BytesIO(content))
    with open(path, "wb") as f:
        f.write(lzma.compress(data.getvalue()))


def write_source_package(folder):
    """Debian's qt6-base source package in small: its two tarballs, and a .dsc naming them."""
    os.makedirs(folder, exist_ok=True)
    write_tar_xz(os.path.join(folder, ORIG), {"qt6-base-6.4.2+dfsg/README": b"Qt\n"})
    write_tar_xz(os.path.join(folder, DEBIAN_TAR),
                 {"debian/changelog": read_fixture("changelog").encode("utf-8")})
    sums = {name: (sha256_of(os.path.join(folder, name)),
                   os.path.getsize(os.path.join(folder, name))) for name in (ORIG, DEBIAN_TAR)}
    with open(os.path.join(folder, DSC), "w", encoding="utf-8") as f:
        f.write("Format: 3.0 (quilt)\nSource: qt6-base\nVersion: 6.4.2+dfsg-10\n"
                "Checksums-Sha256:\n"
                + "".join(f" {digest} {size} {name}\n" for name, (digest, size) in sums.items())
                + "Files:\n"
                + "".join(f" 00000000000000000000000000000000 {size} {name}\n"
                          for name, (_, size) in sums.items()))


class Release:
    """A Qt prefix, the program's build with its map, and the published files, in a temporary
    folder; cleanup() removes it."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="licences-test-")
        self.qt = os.path.join(self.tmp, "qt")
        shutil.copytree(fixture("qt"), self.qt)
        write_source_package(os.path.join(self.qt, "source"))
        self.build = os.path.join(self.tmp, "build")
        os.makedirs(self.build)
        self.tools = os.path.join(self.tmp, "tools")
        os.makedirs(self.tools)
        rcc = os.path.join(self.tools, "rcc")
        with open(rcc, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(rcc, 0o755)
        self.map = os.path.join(self.build, "Kandorex.map")
        with open(self.map, "w", encoding="utf-8") as f:
            f.write(self.substitute(read_fixture("Kandorex.map")))
        self.queries = parse_blocks(self.substitute(read_fixture("ninja-query.txt")))
        self.dist = os.path.join(self.tmp, "dist")
        os.makedirs(os.path.join(self.dist, "source"))
        self.kit = os.path.join(self.dist, KIT)
        with open(self.kit, "wb") as f:
            f.write(b"PK the relink kit")
        for name in sorted(os.listdir(os.path.join(self.qt, "source"))):
            shutil.copyfile(os.path.join(self.qt, "source", name),
                            os.path.join(self.dist, "source", name))
        self.published = [self.kit] + [os.path.join(self.dist, "source", n)
                                       for n in sorted(os.listdir(os.path.join(self.dist,
                                                                               "source")))]
        self.terms = os.path.join(self.tmp, "LicenseRef-Kandorex.txt")
        with open(self.terms, "w", encoding="utf-8") as f:
            f.write("Kandorex\nCopyright 2026 Kandorex\n\nAll rights reserved.\n")

    def cleanup(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def substitute(self, text):
        return (text.replace("/fixture-qt", self.qt).replace("/fixture-tools", self.tools)
                .replace("/fixture-root", link.ROOT))

    def ninja(self, *args):
        """Ninja's answers in the program's build, from the fixtures."""
        if args == ("-t", "deps"):
            return self.substitute(read_fixture("ninja-deps.txt"))
        if args == ("-t", "targets", "all"):
            return read_fixture("ninja-targets.txt")
        if args[:2] == ("-t", "query"):
            unknown = [t for t in args[2:] if t not in self.queries]
            if unknown:
                fail(f"ninja: error: unknown target '{unknown[0]}'")
            return "".join(self.queries[t] for t in args[2:])
        fail(f"ninja {' '.join(args)}: not in the fixtures")

    @staticmethod
    def packages_of(paths):
        return {p: PACKAGE_OF.get(os.path.normpath(p)) for p in paths}

    @staticmethod
    def version_of(package):
        return VERSION_OF[package]

    def components(self, **changes):
        """components_of on the fixtures, with the Debian packages' copyright files taken from
        the fixtures too."""
        arguments = dict(graph=BuildGraph(self.build, tool=self.ninja),
                         packages_of=self.packages_of, version_of=self.version_of)
        arguments.update(changes)
        found = link.components_of(self.map, self.qt, self.build, "debian-12", **arguments)
        for c in found:
            if c["kind"] == "debian":
                c["copyright_file"] = fixture("copyright", COPYRIGHT_OF[c["name"]])
        return found


def parse_blocks(text):
    """The sections of `ninja -t query` output, by target, as ninja prints each."""
    blocks, current = {}, None
    for line in text.splitlines(keepends=True):
        if not line.startswith(" "):
            current = line.rstrip().rstrip(":")
            blocks[current] = ""
        blocks[current] += line
    assert set(blocks) == set(parse_query(text)), "the query fixture's sections"
    return blocks


def executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
