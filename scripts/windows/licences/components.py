"""The shape of components.json: what the notices step found in the program's link, which the
bill of materials (the spdx step) is made from. Both go through write() and read(), which hold
each item to the types below.

components.json is a list: Qt first, then each component that Qt's source bundles and the link
took in, then each Debian package with files in the program. Each item is a JSON object whose
"kind" says which of the three it is; all its fields are there, each of the type given (an empty
string where an attribution leaves a field out). The program itself is not in it.
"""

import json
import typing
from typing import Literal, TypedDict

from .commands import fail


class Qt(TypedDict):
    kind: Literal["qt"]
    name: str  # "Qt"
    version: str  # the version of the Debian source package built: 6.4.2+dfsg-10
    licence: str  # SPDX expression: what the linked objects' own sources declare
    copyright: str
    homepage: str
    parts: list[str]  # the Qt libraries and plugins linked in, by name
    source: list[str]  # the Debian source package's files, in the Qt prefix's source/
    licence_files: list[str]  # Qt's licence texts, relative to the prefix's attributions folder
    purl: list[str]
    cpe: list[str]


class Bundled(TypedDict):
    kind: Literal["qt-bundled"]
    id: str  # the attribution's Id
    name: str
    version: str
    licence: str  # the attribution's LicenseId: an SPDX expression, or words
    licence_name: str  # the attribution's License, in words
    copyright: str
    homepage: str
    download_location: str  # where upstream publishes it, or ""
    usage: str  # where Qt uses it (QtUsage)
    path: str  # the folder of its qt_attribution.json in Qt's source
    licence_files: list[str]  # relative to the prefix's attributions folder
    purl: list[str]
    cpe: list[str]


class Debian(TypedDict):
    kind: Literal["debian"]
    name: str  # the binary package
    version: str
    architecture: str
    copyright_file: str  # /usr/share/doc/<package>/copyright
    parts: list[str]  # the files of it that went in (archives by name, headers, data)
    files: int  # how many objects and files it gave
    purl: list[str]


KINDS = {typing.get_args(typing.get_type_hints(t)["kind"])[0]: t for t in (Qt, Bundled, Debian)}


def check(components, source):
    """Stops at an item that is not of its kind's shape: a writer and a reader that disagree."""
    if not isinstance(components, list) or not components or components[0].get("kind") != "qt":
        fail(f"{source}: not a list of components with Qt first")
    for item in components:
        shape = KINDS.get(item.get("kind"))
        if shape is None:
            fail(f"{source}: a component of unknown kind: {item.get('kind')!r}")
        hints = typing.get_type_hints(shape)
        name = item.get("name", "?")
        if set(item) != set(hints):
            fail(f"{source}: {name} ({item['kind']}) has the fields {sorted(item)}, "
                 f"not {sorted(hints)}")
        for field, hint in hints.items():
            value = item[field]
            origin = typing.get_origin(hint)
            if origin is Literal:
                good = value in typing.get_args(hint)
            elif origin is list:
                good = isinstance(value, list) and all(isinstance(v, str) for v in value)
            else:
                good = isinstance(value, hint) and not isinstance(value, bool)
            if not good:
                fail(f"{source}: {name}'s {field} is not of type {hint}: {value!r}")
    return components


def write(path, components):
    check(components, "components to write")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(components, f, indent=1, ensure_ascii=False)
        f.write("\n")


def read(path):
    with open(path, encoding="utf-8") as f:
        return check(json.load(f), path)
