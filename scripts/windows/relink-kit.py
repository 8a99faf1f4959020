#!/usr/bin/env python3
"""Makes the relink kit of the Windows release: what a user needs to link Kandorex.exe again
against a Qt they changed, as LGPL-3.0 section 4 asks of a program that links Qt statically.

  relink-kit.py BUILD QT OUT.zip

The kit holds the program's own objects and libraries (and the delay-load import libraries) at
their paths in the build, the link command exactly as the build ran it with Qt's prefix left to
the user, the step that follows the link, the toolchain file and Qt's configure choices. Linked
against the Qt it was built with, the kit gives the released program byte for byte.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

PROGRAM = "Kandorex.exe"


def fail(message):
    print(f"relink-kit.py: {message}", file=sys.stderr)
    sys.exit(1)


def link_steps(build):
    """The commands ninja runs to link the program, split at &&: the link, then what follows."""
    command = subprocess.run(["ninja", "-C", build, "-t", "commands", "-s", PROGRAM], check=True,
                             capture_output=True, text=True).stdout.strip().splitlines()[-1]
    steps, step = [], []
    for token in shlex.split(command):
        if token == "&&":
            steps.append(step)
            step = []
        else:
            step.append(token)
    steps.append(step)
    return [s for s in steps if s and s != [":"] and s[0] != "cd"]


def main():
    if len(sys.argv) != 4:
        fail("usage: relink-kit.py BUILD QT OUT.zip")
    build, qt = (os.path.realpath(p) for p in sys.argv[1:3])
    out = os.path.abspath(sys.argv[3])
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    name = os.path.basename(out).removesuffix(".zip")

    steps = link_steps(build)
    link, after = steps[0], steps[1:]
    if not link[0].endswith("g++-posix"):
        fail(f"the link step does not start with the compiler: {link[0]}")
    for step in after:
        if step[:2] != ["sh", os.path.join(root, "cmake", "pe-writable-idata.sh")]:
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
    for place in (build, qt, root):
        if place in command:
            fail(f"the link line still names {place}: {command}")

    os.makedirs(kit, exist_ok=True)
    shutil.copyfile(os.path.join(root, "cmake", "pe-writable-idata.sh"),
                    os.path.join(kit, "pe-writable-idata.sh"))
    shutil.copyfile(os.path.join(root, "cmake", "mingw-w64-x86_64.cmake"),
                    os.path.join(kit, "mingw-w64-x86_64.cmake"))
    choices = subprocess.run([os.path.join(root, "scripts", "windows", "qt.sh"), "--choices"],
                             check=True, capture_output=True, text=True).stdout
    with open(os.path.join(kit, "qt-configure.txt"), "w", encoding="utf-8") as f:
        f.write("# The choices Qt was configured with for the release (besides\n"
                "# -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake):\n" + choices)
    with open(os.path.join(kit, "link.sh"), "w", encoding="utf-8") as f:
        f.write(f"""#!/bin/sh
# Links {PROGRAM} against the Qt for Windows installed in QT_PREFIX; writes build/{PROGRAM}.
set -eu
qt=$(cd "${{1:?usage: link.sh QT_PREFIX}}" && pwd)
cd "$(dirname "$0")/build"
{command}
# The delay-load helper writes into the import section, which newer linkers make read-only.
sh ../pe-writable-idata.sh {PROGRAM}
echo "linked $(pwd)/{PROGRAM}"
""")
    version = name.split("-")[1] if name.count("-") >= 1 else ""
    # The linker and the runtime libraries it links in are part of the result: the same versions
    # give the same bytes.
    toolchain = subprocess.run(
        ["dpkg-query", "-W", "-f=     ${Package} ${Version}\n", "g++-mingw-w64-x86-64-posix",
         "gcc-mingw-w64-x86-64-posix-runtime", "binutils-mingw-w64-x86-64", "mingw-w64-x86-64-dev"],
        check=True, capture_output=True, text=True).stdout
    with open(os.path.join(kit, "README.txt"), "w", encoding="utf-8") as f:
        f.write(f"""Relinking Kandorex {version} for Windows with a changed Qt

Kandorex.exe links the Qt libraries statically. This kit lets you link it again
against a Qt you have changed, as the GNU Lesser General Public License,
version 3, section 4 provides: build/ holds the program's own object files and
libraries, link.sh the command that linked them for the release.

1. On Debian 12 or 13 (amd64), install the MinGW-w64 cross compiler, CMake and
   Ninja, and the Qt of the same version for the build machine, whose moc, rcc
   and uic the Windows Qt's build runs (QT_HOST_PATH in qt-configure.txt):
     apt-get install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \\
         cmake ninja-build qt6-base-dev qt6-base-dev-tools
   The release was linked with:
{toolchain}2. Build Qt for Windows from its source (the release publishes the exact
   Debian source package it used, in source/), changed as you like, with the
   same choices: mingw-w64-x86_64.cmake as the CMake toolchain file and the
   options in qt-configure.txt. Install it into a folder, say ~/qt-windows,
   with "cmake --install BUILD --prefix ~/qt-windows".
3. Run:  sh link.sh ~/qt-windows
   It writes build/{PROGRAM}. Against an unchanged Qt built the same way, the
   result is the released {PROGRAM}, byte for byte.
""")
    files += ["README.txt", "link.sh", "pe-writable-idata.sh", "mingw-w64-x86_64.cmake",
              "qt-configure.txt"]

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


if __name__ == "__main__":
    main()
