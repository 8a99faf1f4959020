#!/usr/bin/env python3
"""Makes the relink kit of the Windows release: what a user needs to link Kandorex.exe again
against a Qt they changed, as LGPL-3.0 section 4 asks of a program that links Qt statically.

  relink-kit.py --url URL BUILD QT OUT.zip

URL is the web folder this version's files are published in. The kit holds the program's own
objects and libraries (and the delay-load import libraries) at their paths in the build, the link
command exactly as the build ran it with Qt's prefix left to the user, the step that follows the
link, the toolchain file, Qt's configure choices and the script that built Qt for the release
(build-qt.sh), and a README with where Qt's source is published and how to build it. Linked against the Qt it was built
with, the kit gives the released program byte for byte.
"""

import argparse
import os
import shlex
import shutil
import sys
import tempfile
import time
import zipfile

# Run from the source tree by the build: no compiled copies of the licences package left in it.
sys.dont_write_bytecode = True

from licences import packages, release
from licences.commands import fail, main, run

PROGRAM = "Kandorex.exe"
ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The runtime packages the link takes in and the linker: the same versions give the same bytes.
TOOLCHAIN = ("g++-mingw-w64-x86-64-posix", "gcc-mingw-w64-x86-64-posix-runtime",
             "binutils-mingw-w64-x86-64", "mingw-w64-x86-64-dev")


def link_steps(build):
    """The commands ninja runs to link the program, split at &&: the link, then what follows."""
    lines = run(["ninja", "-C", build, "-t", "commands", "-s", PROGRAM]).strip().splitlines()
    if not lines:
        fail(f"ninja gives no command that makes {PROGRAM} in {build}")
    steps, step = [], []
    for token in shlex.split(lines[-1]):
        if token == "&&":
            steps.append(step)
            step = []
        else:
            step.append(token)
    steps.append(step)
    return [s for s in steps if s and s != [":"] and s[0] != "cd"]


def qt_build_steps(qt, kit_name, url):
    """README.txt's account of where Qt's source is and how scripts/windows/qt.sh built Qt from
    it, with the values of this release: a user who follows it with Qt unchanged gets the same
    libraries, and so the released program from link.sh."""
    source_folder = os.path.join(qt, "source")
    source = packages.source_package(source_folder)
    debian_tar = [n for n in source["files"] if ".debian.tar." in n]
    if len(debian_tar) != 1:
        fail(f"{source_folder}: no Debian tarball (*.debian.tar.*) to read the changelog from")
    # What qt.sh exports: the time of the changelog's latest entry, as dpkg-parsechangelog
    # -STimestamp reads it from the unpacked source.
    epoch = packages.changelog_timestamp(os.path.join(source_folder, debian_tar[0]))
    # dpkg-source -x unpacks into <source>-<upstream version, no epoch, no Debian revision>.
    unpacked = f"{source['source']}-{source['version'].split(':', 1)[-1].rsplit('-', 1)[0]}"
    url = release.release_url(url)
    # The tarballs' sums are the .dsc's, which source_package has checked the files against.
    sums = {source["dsc"]: packages.sha256(os.path.join(source_folder, source["dsc"])),
            **source["files"]}
    files = [{"name": kit_name, "address": url + kit_name, "sha256": None}] + [
        {"name": n, "address": f"{url}source/{n}", "sha256": sums[n]}
        for n in sorted(sums, key=lambda n: (n != source["dsc"], n))]
    when = time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(epoch))

    def paragraph(text):
        return "\n".join(release.wrap(text))

    return "\n".join([
        paragraph(f"This kit ({kit_name}) and the exact source of the Qt in the release, "
                  f"Debian's {source['source']} source package {source['version']}, are "
                  "published at:"),
        "",
        *release.where_published(files),
        "",
        "Building Qt for Windows as the release did",
        "------------------------------------------",
        "",
        paragraph("The release's Qt was built from that source, unpacked with Debian's patches "
                  "applied, by build-qt.sh, the very script that built it for the release. "
                  "Download the files of Qt's source above into a folder of their own (here "
                  "~/qt-build); then, from the folder of this README:"),
        "",
        "  kit=$(pwd)",
        "  mkdir -p ~/qt-build && cd ~/qt-build",
        f"  dpkg-source -x {source['dsc']}",
        f"  # Change {unpacked}/ as you like, then:",
        f"  sh \"$kit/build-qt.sh\" {unpacked} ~/qt-windows \\",
        '      -DCMAKE_TOOLCHAIN_FILE="$kit/mingw-w64-x86_64.cmake" \\',
        "      $(grep -v '^#' \"$kit/qt-configure.txt\")",
        "",
        paragraph("Besides the configure choices, the script gives Qt's build what makes its "
                  "libraries the same wherever and whenever they are built: SOURCE_DATE_EPOCH, "
                  f"here {epoch} ({when}), the time of the source's latest changelog entry as "
                  "\"dpkg-parsechangelog -STimestamp -l "
                  f"{unpacked}/debian/changelog\" gives it, which Qt's embedded resources carry; "
                  "and CFLAGS and CXXFLAGS \"-ffile-prefix-map=FOLDER=/qt\", FOLDER being the "
                  "folder that holds the source and build folders (~/qt-build), so that /qt "
                  "stands for it wherever a path goes into the libraries. Among the configure "
                  "choices, -DCMAKE_INSTALL_PREFIX=/qt is the prefix that QtCore keeps in the "
                  "program; the script's second argument is where the files are installed."),
    ]) + "\n"


def link_script(command):
    """link.sh: the link command, with Qt's prefix from its argument, and the step after it."""
    return f"""#!/bin/sh
# Links {PROGRAM} against the Qt for Windows installed in QT_PREFIX; writes build/{PROGRAM}.
set -eu
qt=$(cd "${{1:?usage: link.sh QT_PREFIX}}" && pwd)
cd "$(dirname "$0")/build"
{command}
# The delay-load helper writes into the import section, which newer linkers make read-only.
sh ../pe-writable-idata.sh {PROGRAM}
echo "linked $(pwd)/{PROGRAM}"
"""


def readme(version, toolchain, qt_steps):
    """README.txt: what the kit is for and how to use it; toolchain lists the packages the release
    was linked with, qt_steps how Qt was built (qt_build_steps)."""
    return f"""Relinking Kandorex {version} for Windows with a changed Qt

Kandorex.exe links the Qt libraries statically. This kit lets you link it again
against a Qt you have changed, as the GNU Lesser General Public License,
version 3, section 4 provides: build/ holds the program's own object files and
libraries, link.sh the command that linked them for the release.

1. On Debian 12 or 13 (amd64), install the MinGW-w64 cross compiler, CMake,
   Ninja and dpkg-source, and the Qt of the same version for the build machine,
   whose moc, rcc and uic the Windows Qt's build runs (QT_HOST_PATH in
   qt-configure.txt):
     apt-get install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \\
         cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools
   The release was linked with:
{toolchain}2. Build Qt for Windows from its source, changed as you like, as the release
   did: see "Building Qt for Windows as the release did" below. It installs
   Qt into ~/qt-windows.
3. Run:  sh link.sh ~/qt-windows
   It writes build/{PROGRAM}. Against an unchanged Qt built the same way, the
   result is the released {PROGRAM}, byte for byte.

{qt_steps}"""


def main_step(args):
    build, qt = (os.path.realpath(p) for p in (args.build, args.qt))
    out = os.path.abspath(args.out)
    name = os.path.basename(out).removesuffix(".zip")
    qt_steps = qt_build_steps(qt, os.path.basename(out), args.url)

    steps = link_steps(build)
    link, after = steps[0], steps[1:]
    if not link[0].endswith("g++-posix"):
        fail(f"the link step does not start with the compiler: {link[0]}")
    for step in after:
        if step[:2] != ["sh", os.path.join(ROOT, "cmake", "pe-writable-idata.sh")]:
            fail(f"a step after the link that the kit does not know: {shlex.join(step)}")

    stage = tempfile.mkdtemp()
    kit = os.path.join(stage, name)
    files = []  # paths in the kit, from its root

    def take(path):
        """A file or folder of the build, copied to the same path under the kit's build/."""
        rel = os.path.relpath(os.path.realpath(os.path.join(build, path)), build)
        source = os.path.join(build, rel)
        for src in ([source] if os.path.isfile(source) else
                    sorted(os.path.join(d, f) for d, _, fs in os.walk(source) for f in fs)):
            target = os.path.join(kit, "build", os.path.relpath(src, build))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(src, target)
            files.append(os.path.relpath(target, kit))
        # As the link line wrote it, where it was relative: the same folder in the kit.
        return rel if os.path.isabs(path) else path

    def rewrite(path):
        """A path of the link line as the kit's link.sh gives it, or None if it is no path of
        the build's or Qt's."""
        full = os.path.realpath(os.path.join(build, path))
        if full.startswith(qt + os.sep):
            return '"$qt"/' + shlex.quote(os.path.relpath(full, qt))
        if full.startswith(build + os.sep) and os.path.exists(full):
            return shlex.quote(take(path))
        return None

    words = [link[0]]
    for i, token in enumerate(link[1:], 1):
        # The compiler's flags come along on the link line; this one only changes what compiling
        # writes into objects, and would give the builder's folders to the user.
        if token.startswith("-ffile-prefix-map="):
            continue
        if link[i - 1] == "-o":
            words.append(shlex.quote(token))
            continue
        if token.startswith("-L"):
            rewritten = rewrite(token[2:])
            words.append("-L" + rewritten if rewritten else shlex.quote(token))
            continue
        rewritten = None if token.startswith("-") else rewrite(token)
        words.append(rewritten or shlex.quote(token))
    command = " \\\n    ".join(words)
    for place in (build, qt, ROOT):
        if place in command:
            fail(f"the link line still names {place}: {command}")

    os.makedirs(kit, exist_ok=True)
    shutil.copyfile(os.path.join(ROOT, "cmake", "pe-writable-idata.sh"),
                    os.path.join(kit, "pe-writable-idata.sh"))
    shutil.copyfile(os.path.join(ROOT, "cmake", "mingw-w64-x86_64.cmake"),
                    os.path.join(kit, "mingw-w64-x86_64.cmake"))
    shutil.copyfile(os.path.join(ROOT, "scripts", "windows", "build-qt.sh"),
                    os.path.join(kit, "build-qt.sh"))
    choices = run([os.path.join(ROOT, "scripts", "windows", "qt.sh"), "--choices"])
    with open(os.path.join(kit, "qt-configure.txt"), "w", encoding="utf-8") as f:
        f.write("# The choices Qt was configured with for the release (besides\n"
                "# -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake):\n" + choices)
    with open(os.path.join(kit, "link.sh"), "w", encoding="utf-8") as f:
        f.write(link_script(command))
    version = name.split("-")[1] if name.count("-") >= 1 else ""
    # The linker and the runtime libraries it links in are part of the result: the same versions
    # give the same bytes.
    toolchain = run(["dpkg-query", "-W", "-f=     ${Package} ${Version}\n", *TOOLCHAIN])
    with open(os.path.join(kit, "README.txt"), "w", encoding="utf-8") as f:
        f.write(readme(version, toolchain, qt_steps))
    files += ["README.txt", "link.sh", "pe-writable-idata.sh", "mingw-w64-x86_64.cmake",
              "build-qt.sh", "qt-configure.txt"]

    # No time but the sources' and no owner: the same build gives the same kit.
    stamp = time.gmtime(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")))[:6]
    with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED) as archive:
        for rel in sorted(set(files)):
            info = zipfile.ZipInfo(f"{name}/{rel}", date_time=max(stamp, (1980, 1, 1, 0, 0, 0)))
            info.external_attr = (0o755 if rel.endswith(".sh") else 0o644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(kit, rel), "rb") as f:
                archive.writestr(info, f.read())
    os.replace(out + ".part", out)
    shutil.rmtree(stage)
    print(f"relink kit: {out} ({len(set(files))} files)")


def parse(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--url", required=True,
                        help="the web folder this version's files are published in")
    parser.add_argument("build", help="the program's build folder")
    parser.add_argument("qt", help="the Qt prefix it was linked against")
    parser.add_argument("out", help="the kit to write: Kandorex-VERSION-windows-x64-relink-kit.zip")
    return parser.parse_args(argv)


if __name__ == "__main__":
    main("relink-kit.py", main_step, parse())
