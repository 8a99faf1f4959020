#!/usr/bin/env python3
"""What the Windows program is made of, and the licences that come with it.

The list of components is never kept by hand: it is read from the build (the licences package
beside this file does the work; this is its command line).

  qt-inputs  once, when Qt for Windows is built (scripts/windows/qt.sh): for each object that Qt
             installs, the files of Qt's source it was made of that fall under a
             qt_attribution.json, and the licence its own sources declare; with the attribution
             files and licence texts they name. Kept in the Qt prefix.
  notices    after each link of Kandorex.exe: the linker map names every object taken into the
             program; each is Qt's, the program's own, or a file of a Debian package. Writes the
             licences folder of the release, naming where the relink kit and Qt's source are
             published, and components.json, which the bill of materials is made from. A linked
             file of none of these stops the build.
  spdx       an SPDX 2.3 document from components.json and the checksums of the release's files.
"""

import argparse
import os
import sys

# Run from the source tree by the build: no compiled copies of the licences package left in it.
sys.dont_write_bytecode = True

from licences import components, link, packages, release, spdx
from licences.commands import main
from licences.qt_build import ATTRIBUTIONS, qt_inputs


def notices(args):
    qt = os.path.realpath(args.qt)
    # Where the release is published, checked before the link is read: a wrong file list stops
    # the build at once.
    published = release.published(args.url, args.published, os.path.join(qt, "source"))
    found = link.components_of(args.map, qt, args.build,
                               args.distro or packages.debian_release())
    release.write_licences(args.out, args.terms, found, os.path.join(qt, ATTRIBUTIONS),
                           published)
    components.write(args.components, found)
    print(f"{len(found)} components in {args.out}/NOTICES.txt: "
          + ", ".join(c.get("id", c["name"]) for c in found), file=sys.stderr)


def parse(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("qt-inputs")
    p.add_argument("--build", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--prefix", required=True)
    p.set_defaults(run=lambda a: qt_inputs(a.build, a.source, a.prefix))
    p = commands.add_parser("notices")
    p.add_argument("--map", required=True, help="the linker map of Kandorex.exe")
    p.add_argument("--qt", required=True, help="the Qt prefix it was linked against")
    p.add_argument("--build", required=True, help="the program's build folder")
    p.add_argument("--terms", required=True, help="the program's own licence text")
    p.add_argument("--out", required=True, help="the licences folder to write")
    p.add_argument("--components", required=True, help="components.json to write")
    p.add_argument("--url", required=True,
                   help="the web folder this version's files are published in")
    p.add_argument("--published", required=True, nargs="+", metavar="FILE",
                   help="the files published there besides the program: the relink kit and "
                        "Qt's Debian source (the files of QT/source/)")
    p.add_argument("--distro", help="the Debian release the packages are from, as package URLs "
                                    "name it (debian-12); by default this system's")
    p.set_defaults(run=notices)
    p = commands.add_parser("spdx")
    p.add_argument("--components", required=True)
    p.add_argument("--qt", required=True)
    p.add_argument("--terms", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("files", nargs="+", help="the program, then the release files it ships in")
    p.set_defaults(run=lambda a: spdx.write(a.components, a.qt, a.terms, a.version, a.out,
                                            a.files))
    return parser.parse_args(argv)


if __name__ == "__main__":
    args = parse()
    main("notices.py", args.run, args)
