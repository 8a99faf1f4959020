"""What Qt's build made each of its installed objects of, and the attribution files of Qt's source.

Run once, when Qt for Windows is built (qt-inputs): for each object that Qt installs (an archive
member, or an object file linked as it is), the files of Qt's source it was made of (sources,
headers, embedded resources) that fall under a qt_attribution.json, and the licence its own sources
declare (SPDX-License-Identifier); with the attribution files and the licence texts they name.
The table is kept in the Qt prefix (INPUTS), and Qt caches made earlier are used again as they are:
its format stays.
"""

import json
import os
import re
import shutil
import sys

from .commands import run

ATTRIBUTIONS = "share/kandorex/attributions"  # in the Qt prefix
INPUTS = "share/kandorex/qt-inputs.json"


def ninja(build, *args):
    return run(["ninja", "-C", build, *args])


def parse_deps(text):
    """`ninja -t deps`: each target with the files the compiler said it read."""
    deps, current = {}, None
    for line in text.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current is not None:
            deps[current].append(line.strip())
    return deps


def parse_query(text):
    """`ninja -t query`: each target's explicit and implicit inputs, order-only ones left out."""
    inputs, current, in_inputs = {}, None, False
    for line in text.splitlines():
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
    of the step that made it, followed until only files from outside the build remain.

    tool runs Ninja in the build folder with the arguments given and returns what it printed."""

    def __init__(self, build, tool=None):
        self.build = os.path.realpath(build)
        self.tool = tool or (lambda *args: ninja(self.build, *args))
        self.deps = parse_deps(self.tool("-t", "deps"))
        outputs = {line.rsplit(": ", 1)[0]
                   for line in self.tool("-t", "targets", "all").splitlines()}
        self.made_of, pending = {}, set()
        for paths in self.deps.values():
            pending.update(p for p in map(self.in_build, paths) if p in outputs)
        while pending:
            found = self.query(sorted(pending))
            self.made_of.update(found)
            pending = {p for items in found.values() for p in map(self.in_build, items)
                       if p in outputs and p not in self.made_of}

    def query(self, targets):
        return parse_query(self.tool("-t", "query", *targets)) if targets else {}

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
        inputs = self.query(archives)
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


def as_text(value):
    """An attribution's value as text: Qt writes some (Copyright, Version) as lists of lines."""
    return "\n".join(value) if isinstance(value, list) else str(value)


def attribution_entries(root, files):
    """Every entry of the attribution files (paths relative to root), each with its folder."""
    return [(os.path.dirname(rel), entry) for rel in files
            for entry in read_attributions(os.path.join(root, rel))]


def covers(folder, entry, path):
    """Whether an attribution entry, from the qt_attribution.json in folder, speaks for a file of
    Qt's source: the entry's Path (a folder or a file) and its Files within it, or the whole
    folder. Qt writes Files as a list or as one string of names."""
    base = os.path.normpath(os.path.join(folder, entry["Path"])) if "Path" in entry else folder
    files = entry.get("Files") or []
    names = re.split(r"[\s,]+", files) if isinstance(files, str) else files
    scopes = [os.path.normpath(os.path.join(base, f)) for f in names if f] or [base]
    return any(path == s or path.startswith(s + "/") for s in scopes)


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


def qt_inputs(build, source, prefix):
    build, source, prefix = (os.path.realpath(p) for p in (build, source, prefix))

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
