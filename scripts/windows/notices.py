#!/usr/bin/env python3
"""What the Windows program is made of, and the licences that come with it.

The list of components is never kept by hand: it is read from the build.

  qt-inputs  once, when Qt for Windows is built (scripts/windows/qt.sh): for each object that Qt
             installs (an archive member, or an object file linked as it is), the files of Qt's
             source it was made of (sources, headers, embedded resources) that fall under a
             qt_attribution.json, and the licence its own sources declare (SPDX-License-Identifier);
             with the attribution files and licence texts they name. Kept in the Qt prefix.
  notices    after each link of Kandorex.exe: the linker map names every object taken into the
             program; each is Qt's (its attributions from qt-inputs), the program's own, or a file
             of a Debian package (the MinGW-w64 runtime, GCC's libraries), whose copyright file is
             its notice. Writes the licences folder of the release and components.json, which
             the bill of materials is made from. A linked file of none of these stops the build.
  spdx       an SPDX 2.3 document from components.json and the checksums of the release's files.
"""

import argparse
import datetime
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import uuid

ATTRIBUTIONS = "share/kandorex/attributions"  # in the Qt prefix
INPUTS = "share/kandorex/qt-inputs.json"
PROGRAM = "Kandorex"
ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def fail(message):
    print(f"notices.py: {message}", file=sys.stderr)
    sys.exit(1)


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True,
                          text=True).stdout


def query_inputs(build, targets):
    """Each target's explicit and implicit inputs (`ninja -t query`), order-only ones left out."""
    inputs, current, in_inputs = {}, None, False
    for line in ninja(build, "-t", "query", *targets).splitlines():
        if not line.startswith(" "):
            current, in_inputs = line.rstrip(":"), False
            inputs[current] = []
        elif not line.startswith("    "):  # a section: input, outputs (validations in 1.12)
            in_inputs = line.strip().startswith("input:")
        elif in_inputs and current is not None:
            item = line.strip()
            if item.startswith("||"):
                continue
            inputs[current].append(item.removeprefix("| "))
    return inputs


class BuildGraph:
    """What each object of a Ninja build was made of: its sources and headers (Ninja's log of the
    compiler's dependencies), and for a generated source (an embedded resource, say) the inputs
    of the step that made it, followed until only files from outside the build remain."""

    def __init__(self, build):
        self.build = os.path.realpath(build)
        self.deps, current = {}, None
        for line in ninja(self.build, "-t", "deps").splitlines():
            if line and not line.startswith(" "):
                current = line.split(":", 1)[0]
                self.deps[current] = []
            elif line.strip() and current is not None:
                self.deps[current].append(line.strip())
        targets = ninja(self.build, "-t", "targets", "all").splitlines()
        outputs = {line.rsplit(": ", 1)[0] for line in targets}
        self.made_of, pending = {}, set()
        for paths in self.deps.values():
            pending.update(p for p in map(self.in_build, paths) if p in outputs)
        while pending:
            found = query_inputs(self.build, sorted(pending))
            self.made_of.update(found)
            pending = {p for items in found.values() for p in map(self.in_build, items)
                       if p in outputs and p not in self.made_of}

    def in_build(self, path):
        full = os.path.normpath(os.path.join(self.build, path))
        return os.path.relpath(full, self.build) if full.startswith(self.build + os.sep) else None

    def sources_of(self, target, seen=None):
        """The absolute paths of the files an object (or generated file) was made from."""
        seen = set() if seen is None else seen
        result = set()
        for path in self.deps.get(target, []) + self.made_of.get(target, []):
            generated = self.in_build(path)
            if generated in self.made_of and generated not in seen:
                seen.add(generated)
                # Not moc's output (CMake's <target>_autogen): the step that makes it lists every
                # file of its target and CMake's own scripts, while what moc read, the headers,
                # the object's own dependencies name already.
                if "_autogen/" not in generated:
                    result |= self.sources_of(generated, seen)
            elif not path.endswith(".cmake") and os.path.basename(path) != "CMakeLists.txt":
                # CMake's scripts direct a build step; nothing of theirs goes into its output.
                result.add(os.path.normpath(os.path.join(self.build, path)))
        return result

    def archive_members(self, archives):
        """For each archive of the build: its members' names, each with the objects of that name
        (a member of an archive made by other means than from objects: the archive's inputs)."""
        inputs = query_inputs(self.build, archives) if archives else {}
        return {archive: group_by_name(inputs.get(archive, [])) or {"*": inputs.get(archive, [])}
                for archive in archives}


def group_by_name(objects):
    by_name = {}
    for obj in objects:
        if obj.endswith((".obj", ".o")):
            by_name.setdefault(os.path.basename(obj), []).append(obj)
    return by_name


def read_attributions(path):
    """The entries of one qt_attribution.json: an object or a list of them. Qt's files repeat keys
    (the last one counts, as for Qt's own scanner) and break lines inside strings."""
    with open(path, encoding="utf-8") as f:
        data = json.loads(f.read(), strict=False)
    return data if isinstance(data, list) else [data]


def licence_files(entry):
    files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if "LicenseFile" in entry else [])
    return files + ([entry["CopyrightFile"]] if "CopyrightFile" in entry else [])


SPDX_LINE = re.compile(r"SPDX-License-Identifier:\s*(.+?)\s*(?:\*/)?$")


def declared_licence(path, cache={}):
    """The SPDX expression a source file declares in its first lines, or None."""
    if path not in cache:
        cache[path] = None
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                for _, line in zip(range(40), f):
                    match = SPDX_LINE.search(line)
                    if match:
                        cache[path] = match.group(1)
                        break
        except OSError:
            pass
    return cache[path]


def qt_inputs(args):
    build, source, prefix = (os.path.realpath(p) for p in (args.build, args.source, args.prefix))

    # The folders an attribution speaks for; only files under them need keeping per object.
    json_files = []
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if d not in ("tests", "examples", "debian", ".pc")]
        if "qt_attribution.json" in files:
            json_files.append(os.path.relpath(os.path.join(folder, "qt_attribution.json"), source))
    attributed = {os.path.dirname(p) for p in json_files}

    def under_attribution(rel):
        parts = rel.split("/")
        return any("/".join(parts[:i]) in attributed for i in range(1, len(parts)))

    graph = BuildGraph(build)

    def describe(objects):
        files = set()
        for obj in objects:
            files |= {os.path.relpath(p, source) for p in graph.sources_of(obj)
                      if p.startswith(source + os.sep)}
        # Qt's own licence, as its sources declare it; bundled code has its attributions.
        licences = {declared_licence(os.path.join(source, f)) for f in files
                    if not f.endswith((".h", ".hpp")) and not under_attribution(f)}
        return {"files": sorted(f for f in files if under_attribution(f)),
                "licences": sorted(lic for lic in licences if lic)}

    # What Qt installed, as the program's link sees it: archives by their members' names, and
    # object files installed into objects-<config>/<target>/ (under lib/, or a plugin's folder
    # for its initialiser) as they are.
    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as f:
        installed = [os.path.relpath(line.strip(), prefix) for line in f if line.strip()]
    archives = [p for p in installed if p.endswith(".a") and os.path.exists(os.path.join(build, p))]
    table = {}
    for archive, by_name in graph.archive_members(archives).items():
        for name, objects in by_name.items():
            table[f"{archive}({name})"] = describe(objects)
    object_index = {}
    for obj in graph.deps:
        match = re.search(r"CMakeFiles/([^/]+)\.dir/(.+)$", obj)
        if match:
            object_index[match.groups()] = obj
    for path in installed:
        match = re.match(r"(?:.*/)?objects-[^/]+/([^/]+)/(.+)$", path)
        if match and match.groups() in object_index:
            table[path] = describe([object_index[match.groups()]])

    # The attribution files and the licence texts they name, with Qt's own licence texts.
    target = os.path.join(prefix, ATTRIBUTIONS)
    shutil.rmtree(target, ignore_errors=True)

    def keep(rel):
        if os.path.isfile(os.path.join(source, rel)):
            os.makedirs(os.path.dirname(os.path.join(target, rel)), exist_ok=True)
            shutil.copy2(os.path.join(source, rel), os.path.join(target, rel))

    for rel in json_files:
        keep(rel)
        for entry in read_attributions(os.path.join(source, rel)):
            for name in licence_files(entry):
                keep(os.path.normpath(os.path.join(os.path.dirname(rel), name)))
    for name in os.listdir(source):
        if name == "LICENSES":
            for text in sorted(os.listdir(os.path.join(source, name))):
                keep(os.path.join(name, text))
        elif name.startswith("LICENSE"):
            keep(name)

    with open(os.path.join(prefix, INPUTS), "w", encoding="utf-8") as f:
        json.dump({"attributions": sorted(json_files), "objects": table}, f, indent=1,
                  sort_keys=True)
    print(f"{len(table)} Qt objects described, {len(json_files)} attribution files kept",
          file=sys.stderr)


def linked_files(map_path):
    """Every object the linker took, as 'archive(member)' or a plain object path, from its map."""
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
                linked.append(re.match(r"(.+?\))(\s|$)", line).group(1))
            elif section == "load" and line.startswith("LOAD "):
                path = line[5:].strip()
                # Archives count by their members, above; the linker's own pseudo-inputs not at all.
                if not path.endswith(".a") and path not in ("linker stubs", "dll stuff"):
                    linked.append(path)
            elif section == "load" and line and not line.startswith(("LOAD ", " ")):
                section = None
    return list(dict.fromkeys(linked))


def debian_packages_of(paths):
    """The installed Debian package that ships each file, by the path it was found by or its real
    path; None where no package does."""
    found = {}
    for candidates in ({p: os.path.abspath(p) for p in paths},
                       {p: os.path.realpath(p) for p in paths}):
        asked = {c: p for p, c in candidates.items() if p not in found}
        if not asked:
            break
        answer = subprocess.run(["dpkg-query", "-S", *sorted(asked)], capture_output=True,
                                text=True).stdout
        for line in answer.splitlines():
            package, _, file = line.partition(": ")
            if file in asked:
                found[asked[file]] = package.split(",")[0].split(":")[0].strip()
    return {p: found.get(p) for p in paths}


def debian_copyright(component):
    path = component["copyright_file"]
    if not os.path.exists(path):
        fail(f"the Debian package {component['name']} has no {path}")
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().rstrip() + "\n"


def as_text(value):
    return "\n".join(value) if isinstance(value, list) else str(value)


def components_of(args):
    """Qt, each of its attributions and each Debian package that the map says the link took."""
    qt = os.path.realpath(args.qt)
    build = os.path.realpath(args.build)
    with open(os.path.join(qt, INPUTS), encoding="utf-8") as f:
        inputs = json.load(f)
    attributions_root = os.path.join(qt, ATTRIBUTIONS)

    entries = []  # (folder of the json, entry)
    for rel in inputs["attributions"]:
        for entry in read_attributions(os.path.join(attributions_root, rel)):
            entries.append((os.path.dirname(rel), entry))

    def covers(folder, entry, path):
        base = os.path.normpath(os.path.join(folder, entry["Path"])) if "Path" in entry else folder
        scopes = [os.path.normpath(os.path.join(base, f)) for f in
                  (entry["Files"].split() if isinstance(entry.get("Files"), str)
                   else entry.get("Files") or [])] or [base]
        return any(path == s or path.startswith(s + "/") for s in scopes)

    qt_modules, qt_licences, attributed, own, foreign = set(), set(), {}, [], {}
    for unit in linked_files(args.map):
        path, member = (unit[:-1].split("(", 1) if unit.endswith(")") else (unit, None))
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
            qt_modules.add(target.group(1) if target else os.path.basename(real))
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
        fail(f"{args.map}: no object of the program's own; is it the program's linker map?")

    # The program's own objects are made of its sources, Qt's headers, and files of Debian
    # packages: the runtime's headers, the toolkit's translations it carries. A program that ran
    # (a compiler, rcc) is a tool, not a part.
    graph = BuildGraph(build)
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

    packages = {}
    for path, package in debian_packages_of(list(foreign)).items():
        if package is None:
            fail(f"{foreign[path]}: in the program, but neither Qt's, the program's own nor a "
                 "Debian package's file: its licence is unknown")
        packages.setdefault(package, []).append(foreign[path])

    source_folder = os.path.join(qt, "source")
    source_files = [os.path.join(source_folder, n) for n in sorted(os.listdir(source_folder))] \
        if os.path.isdir(source_folder) else []
    source = [os.path.basename(p) for p in source_files]
    # The open-source choices of Qt's own licence: the commercial one is not the release's.
    expressions = sorted({re.sub(r"^LicenseRef-Qt-Commercial OR ", "", e) for e in qt_licences})
    components = [{
        "name": "Qt",
        "kind": "qt",
        "version": debian_source_version(source_files),
        "licence": " AND ".join(f"({e})" if " " in e else e for e in expressions),
        "copyright": "Copyright (C) The Qt Company Ltd. and other contributors.",
        "homepage": "https://www.qt.io/",
        "parts": sorted(qt_modules),
        "source": source,
        "licence_files": [text for text in (f"LICENSES/{lid}.txt" for lid in
                                            licence_ids(" ".join(expressions)))
                          if os.path.exists(os.path.join(attributions_root, text))],
    }]
    for ident, (folder, entry) in sorted(attributed.items()):
        components.append({
            "name": entry.get("Name", ident),
            "kind": "qt-bundled",
            "id": ident,
            "version": as_text(entry.get("Version", "")),
            "licence": entry.get("LicenseId", ""),
            "licence_name": entry.get("License", ""),
            "copyright": as_text(entry.get("Copyright", "")),
            "homepage": entry.get("Homepage", ""),
            "usage": entry.get("QtUsage", ""),
            "path": folder,
            "licence_files": [os.path.normpath(os.path.join(folder, name))
                              for name in licence_files(entry)],
        })
    for package, units in sorted(packages.items()):
        version, arch = subprocess.run(
            ["dpkg-query", "-W", "-f=${Version} ${Architecture}", package],
            check=True, capture_output=True, text=True).stdout.split()
        components.append({
            "name": package,
            "kind": "debian",
            "version": version,
            "architecture": arch,
            "copyright_file": f"/usr/share/doc/{package}/copyright",
            "parts": sorted({os.path.basename(u.split("(", 1)[0]) for u in units}),
            "files": len(units),
        })
    return components


def debian_source_version(files):
    """Qt's version as the Debian source it was built from names it."""
    for path in files:
        if path.endswith(".dsc"):
            for line in read_text(path).splitlines():
                if line.startswith("Version:"):
                    return line.split(":", 1)[1].strip()
    fail("the Qt prefix holds no Debian source (source/*.dsc): was it built by qt.sh?")


def licence_ids(expression):
    return [t for t in re.split(r"[\s()]+", expression)
            if t and t.upper() not in ("AND", "OR", "WITH")]


RULE = "=" * 78


def notices(args):
    components = components_of(args)
    qt = os.path.realpath(args.qt)
    attributions_root = os.path.join(qt, ATTRIBUTIONS)
    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    shutil.copyfile(args.terms, os.path.join(out, f"{PROGRAM}.txt"))
    # LGPL-3.0 is written as additions to GPL-3.0: both travel with the program.
    for lid in ("LGPL-3.0-only", "GPL-3.0-only"):
        text = os.path.join(attributions_root, "LICENSES", f"{lid}.txt")
        if not os.path.exists(text):
            fail(f"Qt's source has no LICENSES/{lid}.txt")
        shutil.copyfile(text, os.path.join(out, f"{lid}.txt"))

    qt_component = components[0]
    lines = [
        f"{PROGRAM} for Windows: third-party notices",
        "",
        f"{PROGRAM}.exe contains the components below, linked into it statically. The program's",
        f"own terms are in {PROGRAM}.txt. This list is made from the program's link: each object",
        "the linker took is traced to what it was built from.",
        "",
        RULE,
        f"Qt {qt_component['version']} ({', '.join(qt_component['parts'])})",
        RULE,
        qt_component["copyright"],
        f"Licence: {qt_component['licence']}",
        "",
        "The release takes Qt under the GNU Lesser General Public License, version 3",
        "(LGPL-3.0-only.txt, which adds to the GNU General Public License, version 3,",
        "GPL-3.0-only.txt). You may relink the program with a modified Qt: the relink kit",
        f"published with this release ({PROGRAM}-<version>-windows-x64-relink-kit.zip) holds the",
        "program's own object files and the command that links them. The exact source Qt was",
        "built from, Debian's qt6-base source package, is published beside the release (source/):",
        *[f"  {name}" for name in qt_component["source"]],
        "",
    ]
    for lid_file in qt_component["licence_files"]:
        if os.path.basename(lid_file) not in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
            lines += [f"--- {os.path.basename(lid_file)} ---", "",
                      read_text(os.path.join(attributions_root, lid_file))]
    shown = {}  # Debian copyright files already written out, by their text
    for c in components[1:]:
        lines += ["", RULE, f"{c['name']}" + (f" {c['version']}" if c["version"] else ""), RULE]
        if c["kind"] == "qt-bundled":
            lines += [f"Part of Qt's source ({c['path']}). {c['usage']}".strip(),
                      f"Licence: {c['licence_name']} ({c['licence']})", "", c["copyright"], ""]
            for name in c["licence_files"]:
                path = os.path.join(attributions_root, name)
                if not os.path.exists(path):
                    fail(f"{c['name']}: its licence file {name} is missing from Qt's source")
                lines += [f"--- {os.path.basename(name)} ---", "", read_text(path)]
        else:
            text = debian_copyright(c)
            parts = c["parts"][:8] + ([f"{len(c['parts']) - 8} more"] if len(c["parts"]) > 8
                                      else [])
            lines += [f"From the Debian package {c['name']} {c['version']}: "
                      f"{', '.join(parts)}.",
                      f"Its copyright file ({c['copyright_file']})" + (
                          f" is that of {shown[text]}, above." if text in shown else ":"), ""]
            if text not in shown:
                shown[text] = c["name"]
                lines.append(text)
    with open(os.path.join(out, "NOTICES.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip() + "\n")
    with open(args.components, "w", encoding="utf-8") as f:
        json.dump(components, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(components)} components in {out}/NOTICES.txt: "
          + ", ".join(c.get("id", c["name"]) for c in components), file=sys.stderr)


def spdx_expression(expression, fallback, licensing=[]):
    """The SPDX form of a licence expression, checked against the SPDX licence list (Debian's
    python3-license-expression); Qt's attribution files write some licences in words ("ICC
    License") or not at all: those get a LicenseRef of their own, with the licence's text."""
    if not licensing:  # the list is read once, not for every component
        from license_expression import get_spdx_licensing
        licensing.append(get_spdx_licensing())
    if not expression or licensing[0].validate(expression).errors:
        return fallback()
    return str(licensing[0].parse(expression))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def spdx_ref(text, kind="SPDXRef"):
    """An SPDX element or licence id: only letters, digits, '.' and '-' may follow the kind."""
    return f"{kind}-" + re.sub(r"[^A-Za-z0-9.-]+", "-", text).strip("-")


def spdx(args):
    with open(args.components, encoding="utf-8") as f:
        components = json.load(f)
    qt_root = os.path.join(os.path.realpath(args.qt), ATTRIBUTIONS)
    created = datetime.datetime.fromtimestamp(int(os.environ.get("SOURCE_DATE_EPOCH", "0")),
                                              datetime.timezone.utc)
    name = f"{PROGRAM}-{args.version}-windows-x64"
    extracted, packages, relationships = [], [], []

    def licence_ref(ident, files):
        ref = spdx_ref(ident, "LicenseRef")
        if ref not in {e["licenseId"] for e in extracted}:
            extracted.append({"licenseId": ref, "name": ident,
                              "extractedText": "\n".join(read_text(p) for p in files) or ident})
        return ref

    program = {
        "SPDXID": spdx_ref(PROGRAM), "name": PROGRAM, "versionInfo": args.version,
        "supplier": f"Organization: {PROGRAM}", "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False, "primaryPackagePurpose": "APPLICATION",
        "copyrightText": "Copyright 2026 Kandorex",
        "licenseConcluded": licence_ref(PROGRAM, [args.terms]),
        "licenseDeclared": licence_ref(PROGRAM, [args.terms]),
        "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(args.files[0])}],
    }
    packages.append(program)
    relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                          "relatedSpdxElement": program["SPDXID"]})
    for c in components:
        if c["kind"] == "debian":
            # Debian's copyright files name licences in their own words: the file is the licence.
            declared = licence_ref(f"Debian-{c['name']}", [c["copyright_file"]])
            ident, supplier = spdx_ref(f"Debian-{c['name']}"), "Organization: Debian"
            home = "NOASSERTION"
            copyright_text = "NOASSERTION"
        else:
            declared = spdx_expression(c["licence"], lambda c=c: licence_ref(
                f"Qt-{c.get('id', c['name'])}",
                [os.path.join(qt_root, p) for p in c["licence_files"]]))
            ident = spdx_ref(f"Qt-{c.get('id', 'Qt')}")
            supplier = "Organization: The Qt Company" if c["kind"] == "qt" else "NOASSERTION"
            home = c.get("homepage") or "NOASSERTION"
            copyright_text = c.get("copyright") or "NOASSERTION"
        package = {
            "SPDXID": ident, "name": c["name"], "versionInfo": c["version"] or "NOASSERTION",
            "supplier": supplier, "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
            "homepage": home, "licenseConcluded": "NOASSERTION", "licenseDeclared": declared,
            "copyrightText": copyright_text, "primaryPackagePurpose": "LIBRARY",
        }
        if c["kind"] == "qt":
            package["sourceInfo"] = "Built from Debian's source package: " + ", ".join(c["source"])
        if c["kind"] == "debian":
            package["externalRefs"] = [{
                "referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                "referenceLocator":
                    f"pkg:deb/debian/{c['name']}@{c['version']}?arch={c['architecture']}"}]
        packages.append(package)
        relationships.append({"spdxElementId": program["SPDXID"],
                              "relationshipType": "STATIC_LINK", "relatedSpdxElement": ident})
    # The release's files: the program, what it is shipped in, and the kit that links it again.
    files = []
    for path in args.files:
        base = os.path.basename(path)
        files.append({"SPDXID": spdx_ref(f"File-{base}"), "fileName": f"./{base}",
                      "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(path)}],
                      "licenseConcluded": "NOASSERTION", "copyrightText": "NOASSERTION"})
        relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                              "relatedSpdxElement": files[-1]["SPDXID"]})
        if len(files) == 1:
            relationships.append({"spdxElementId": files[0]["SPDXID"],
                                  "relationshipType": "GENERATED_FROM",
                                  "relatedSpdxElement": program["SPDXID"]})
        else:
            relationships.append({"spdxElementId": files[-1]["SPDXID"],
                                  "relationshipType": "GENERATES" if "relink-kit" in base
                                  else "CONTAINS", "relatedSpdxElement": files[0]["SPDXID"]})
    digest = hashlib.sha256(json.dumps([components, [f["checksums"] for f in files]],
                                       sort_keys=True).encode()).hexdigest()
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        # Made from what the document holds: the same release, the same namespace.
        "documentNamespace": f"https://kandorex.example/spdx/{name}-{uuid.UUID(digest[:32])}",
        "creationInfo": {"created": created.strftime("%Y-%m-%dT%H:%M:%SZ"),
                         "creators": [f"Organization: {PROGRAM}",
                                      "Tool: scripts/windows/notices.py"]},
        "packages": packages,
        "files": files,
        "hasExtractedLicensingInfos": extracted,
        "relationships": relationships,
    }
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("qt-inputs")
    p.add_argument("--build", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--prefix", required=True)
    p.set_defaults(run=qt_inputs)
    p = commands.add_parser("notices")
    p.add_argument("--map", required=True, help="the linker map of Kandorex.exe")
    p.add_argument("--qt", required=True, help="the Qt prefix it was linked against")
    p.add_argument("--build", required=True, help="the program's build folder")
    p.add_argument("--terms", required=True, help="the program's own licence text")
    p.add_argument("--out", required=True, help="the licences folder to write")
    p.add_argument("--components", required=True, help="components.json to write")
    p.set_defaults(run=notices)
    p = commands.add_parser("spdx")
    p.add_argument("--components", required=True)
    p.add_argument("--qt", required=True)
    p.add_argument("--terms", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("files", nargs="+", help="the program, then the release files it ships in")
    p.set_defaults(run=spdx)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
