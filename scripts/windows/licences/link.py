"""What the program's link took in, and whose each part is.

The linker map names every object taken into Kandorex.exe. Each is Qt's (its attributions follow
from the files qt-inputs recorded for it), the program's own, or a file of a Debian package (the
MinGW-w64 runtime, GCC's libraries). The program's own objects are traced through its build the
same way: the files of Debian packages they were made of (the runtime's headers, data they
embed) count too. A file of none of these stops the build.
"""

import json
import os
import re

from . import identifiers, packages
from .commands import fail
from .qt_build import (ATTRIBUTIONS, INPUTS, BuildGraph, as_text, attribution_entries, covers,
                       licence_files)

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# What GNU ld lists as loaded without it being a file: the PE import tables it makes, stubs.
PSEUDO_INPUTS = ("linker stubs", "dll stuff")


def linked_files(map_path):
    """Every object the linker took, as 'archive(member)' or a plain object path, from its map
    (GNU ld's -Map): the archive members it included, and the files it loaded as they are."""
    linked, section = [], None
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Archive member included"):
                section = "members"
            elif line.startswith(("Discarded input sections", "Memory Configuration",
                                  "Allocating common symbols")):
                section = None
            elif line.startswith("Linker script and memory map"):
                section = "load"
            elif section == "members" and line and not line.startswith(" "):
                # The member, then (in the same line when the name is short) what needed it.
                match = re.match(r"(.+?\))(\s|$)", line)
                if match is None:
                    fail(f"{map_path}: an archive member line the map's format does not have: "
                         f"{line}")
                linked.append(match.group(1))
            elif section == "load" and line.startswith("LOAD "):
                path = line[5:].strip()
                # Archives count by their members, above; the linker's pseudo-inputs not at all.
                if not path.endswith(".a") and path not in PSEUDO_INPUTS:
                    linked.append(path)
    return list(dict.fromkeys(linked))


def split_unit(unit):
    """'archive(member)' as (archive, member); a plain object as (path, None)."""
    if unit.endswith(")") and "(" in unit:
        path, member = unit[:-1].split("(", 1)
        return path, member
    return unit, None


def qt_component(qt, source, expressions, parts, attributions_root, distro):
    # The open-source choices of Qt's own licence: the commercial one is not the release's.
    expressions = sorted({re.sub(r"^LicenseRef-Qt-Commercial OR ", "", e) for e in expressions})
    texts = [f"LICENSES/{lid}.txt" for lid in licence_ids(" ".join(expressions))]
    return {
        "kind": "qt",
        "name": "Qt",
        "version": source["version"],
        "licence": " AND ".join(f"({e})" if " " in e else e for e in expressions),
        "copyright": "Copyright (C) The Qt Company Ltd. and other contributors.",
        "homepage": "https://www.qt.io/",
        "parts": sorted(parts),
        "source": sorted([source["dsc"], *source["files"]]),
        "licence_files": [t for t in texts if os.path.exists(os.path.join(attributions_root, t))],
        **identifiers.qt_identifiers(source["source"], source["version"], distro),
    }


def bundled_component(folder, entry, table):
    ident = entry["Id"]
    download = as_text(entry.get("DownloadLocation", ""))
    return {
        "kind": "qt-bundled",
        "id": ident,
        "name": entry.get("Name", ident),
        "version": as_text(entry.get("Version", "")),
        "licence": entry.get("LicenseId", ""),
        "licence_name": entry.get("License", ""),
        "copyright": as_text(entry.get("Copyright", "")),
        "homepage": entry.get("Homepage", ""),
        "download_location": download if re.match(r"https?://\S+$", download) else "",
        "usage": entry.get("QtUsage", ""),
        "path": folder,
        "licence_files": [os.path.normpath(os.path.join(folder, name))
                          for name in licence_files(entry)],
        **identifiers.bundled_identifiers(entry, table),
    }


def debian_component(package, units, version, arch, distro):
    return {
        "kind": "debian",
        "name": package,
        "version": version,
        "architecture": arch,
        "copyright_file": f"/usr/share/doc/{package}/copyright",
        "parts": sorted({os.path.basename(u.split("(", 1)[0]) for u in units}),
        "files": len(units),
        "purl": [identifiers.debian_purl(package, version, arch, distro)],
    }


def licence_ids(expression):
    return [t for t in re.split(r"[\s()]+", expression)
            if t and t.upper() not in ("AND", "OR", "WITH")]


def components_of(map_path, qt, build, distro, graph=None, packages_of=None,
                  version_of=None, table=None):
    """Qt, each of its attributions and each Debian package that the map says the link took, in
    the shape of components.json. graph, packages_of and version_of stand in for the program's
    build graph and dpkg-query; table for identifiers.txt."""
    qt, build = os.path.realpath(qt), os.path.realpath(build)
    packages_of = packages_of or packages.debian_packages_of
    version_of = version_of or packages.package_version
    with open(os.path.join(qt, INPUTS), encoding="utf-8") as f:
        inputs = json.load(f)
    attributions_root = os.path.join(qt, ATTRIBUTIONS)
    entries = attribution_entries(attributions_root, inputs["attributions"])

    qt_parts, qt_licences, attributed, own, foreign = set(), set(), {}, [], {}
    for unit in linked_files(map_path):
        path, member = split_unit(unit)
        # The linker ran in the build folder: relative paths are from there.
        path = os.path.join(build, path)
        real = os.path.realpath(path)
        if real.startswith(qt + os.sep):
            key = os.path.relpath(real, qt) + (f"({member})" if member else "")
            described = inputs["objects"].get(key)
            if described is None:
                fail(f"{unit}: an object of Qt that {INPUTS} does not describe")
            # Named by its library, or an object linked as it is by the target it belongs to.
            target = re.search(r"objects-[^/]+/([^/]+)/", real)
            qt_parts.add(target.group(1) if target else os.path.basename(real))
            qt_licences.update(described["licences"])
            for file in described["files"]:
                for folder, entry in entries:
                    if covers(folder, entry, file):
                        attributed.setdefault(entry["Id"], (folder, entry))
        elif real.startswith(build + os.sep):
            own.append((os.path.relpath(real, build), member))
        else:
            foreign[path] = unit
    if not own:
        fail(f"{map_path}: no object of the program's own; is it the program's linker map?")

    # The program's own objects are made of its sources, Qt's headers, and files of Debian
    # packages: the runtime's headers, data they embed. A program that ran (a compiler, rcc) is
    # a tool, not a part.
    graph = graph or BuildGraph(build)
    members = graph.archive_members(sorted({path for path, member in own if member}))
    sources = set()
    for path, member in own:
        for obj in (members[path].get(member) or members[path].get("*", [])) if member else [path]:
            sources |= graph.sources_of(obj) if obj in graph.deps or obj in graph.made_of \
                else {os.path.normpath(os.path.join(build, obj))}
    for path in sorted(sources):
        if (path.startswith((qt + os.sep, build + os.sep, ROOT + os.sep))
                or (os.access(path, os.X_OK) and os.path.isfile(path))):
            continue
        foreign.setdefault(path, os.path.relpath(path, "/"))

    by_package = {}
    for path, package in packages_of(list(foreign)).items():
        if package is None:
            fail(f"{foreign[path]}: in the program, but neither Qt's, the program's own nor a "
                 "Debian package's file: its licence is unknown")
        by_package.setdefault(package, []).append(foreign[path])

    source = packages.source_package(os.path.join(qt, "source"))
    table = identifiers.read_table() if table is None else table
    return ([qt_component(qt, source, qt_licences, qt_parts, attributions_root, distro)]
            + [bundled_component(folder, entry, table)
               for _, (folder, entry) in sorted(attributed.items())]
            + [debian_component(package, units, *version_of(package), distro)
               for package, units in sorted(by_package.items())])
