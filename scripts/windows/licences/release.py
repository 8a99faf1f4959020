"""The licences folder of the Windows release: the program's terms (Kandorex.txt), the LGPL-3.0 and
the GPL-3.0 it adds to, and NOTICES.txt, which names every component linked into Kandorex.exe with
its licence; and where the release publishes what the LGPL-3.0 asks beside the program.
"""

import os
import re
import shutil
import textwrap

from . import packages
from .commands import fail

PROGRAM = "Kandorex"
RULE = "=" * 78
WIDTH = 78


def wrap(text, indent=""):
    return textwrap.wrap(text, WIDTH, initial_indent=indent, subsequent_indent=indent,
                         break_on_hyphens=False, break_long_words=False)


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().rstrip() + "\n"


def release_url(url):
    """The folder address this version's files are published at, ending in '/'."""
    if not re.match(r"https?://[^\s<>\"{}|\\^`]+$", url or ""):
        fail(f"{url!r} is no web address to publish the release at (https://...)")
    return url if url.endswith("/") else url + "/"


def published(url, paths, qt_source):
    """The files published beside the program, each as {name, address, sha256}: the relink kit at
    url, then the Debian source package of Qt (the .dsc first) under url + "source/". Every file of
    Qt's source (qt_source, the Qt prefix's source/ folder) must be published, as those bytes."""
    url = release_url(url)
    source = {name: packages.sha256(os.path.join(qt_source, name))
              for name in sorted(os.listdir(qt_source))}
    kits, files = [], {}
    for path in paths:
        name = os.path.basename(path)
        if not os.path.isfile(path):
            fail(f"{path}: a published file that is not there")
        digest = packages.sha256(path)
        if name in source:
            if digest != source[name]:
                fail(f"{path} is not the {name} that Qt was built from ({qt_source})")
            files[name] = {"name": name, "address": f"{url}source/{name}", "sha256": digest}
        elif name.endswith("-relink-kit.zip"):
            kits.append({"name": name, "address": url + name, "sha256": digest})
        else:
            fail(f"{path}: published beside the program, but neither the relink kit nor a file "
                 f"of Qt's source ({', '.join(source)})")
    missing = [name for name in source if name not in files]
    if missing:
        fail(f"Qt's source is published without {', '.join(missing)}: the LGPL-3.0 asks for "
             "all of it")
    if len(kits) != 1:
        fail(f"{len(kits)} relink kits (*-relink-kit.zip) among the published files, not one")
    order = sorted(files, key=lambda n: (not n.endswith(".dsc"), n))
    return kits + [files[name] for name in order]


def where_published(files):
    """The addresses of published files, each with its SHA-256 (a file cannot name its own: the
    relink kit's README gives its kit without one)."""
    lines = []
    for f in files:
        lines.append(f"  {f['address']}")
        if f["sha256"]:
            lines.append(f"    SHA-256 {f['sha256']}")
    return lines


def release_terms(terms, files):
    """The program's terms as they ship: the repository's, then where this release publishes
    what they speak of."""
    return read_text(terms) + "\n" + "\n".join([
        *wrap("For this release, the relink kit and the exact source of the Qt that "
              f"{PROGRAM}.exe contains (Debian's qt6-base source package) are published with "
              "the program, at no charge, at:"),
        *where_published(files),
    ]) + "\n"


def latest_year(text):
    years = [int(y) for y in re.findall(r"(?<!\d)(?:19|20)\d\d(?!\d)", text)]
    return max(years) if years else None


def freetype_credit(component):
    """What the FreeType License (section 3) asks a program's documentation to say, with the year
    of the code linked: the latest its copyright gives."""
    year = latest_year(component["copyright"])
    if year is None:
        fail(f"{component['name']}: its copyright gives no year for the FreeType credit")
    return [*wrap(f"The release takes {component['name']} under the FreeType License (FTL). "
                  "As the FTL asks:"), "",
            f"  Portions of this software are copyright \u00a9 {year} The FreeType Project",
            "  (www.freetype.org).  All rights reserved."]


def gcc_exception():
    return wrap("What this package gives the program is of GCC's runtime libraries, linked in "
                "under the GCC Runtime Library Exception, version 3.1: it lets a program "
                "compiled with GCC be conveyed under terms of its maker's choice, which is why "
                "the GNU General Public License, version 3, that the copyright file names does "
                "not extend to the program.")


def notices_text(components, attributions_root, files):
    """NOTICES.txt: Qt, where its source and the relink kit are, then each bundled component
    with its licence texts, then the Debian packages' copyright files."""
    qt = components[0]
    kit, source = files[0], files[1:]
    lines = [
        f"{PROGRAM} for Windows: third-party notices",
        "",
        *wrap(f"{PROGRAM}.exe contains the components below, linked into it statically. The "
              f"program's own terms are in {PROGRAM}.txt. This list is made from the program's "
              "link: each object the linker took is traced to what it was built from."),
        "",
        RULE,
        f"Qt {qt['version']} ({', '.join(qt['parts'])})",
        RULE,
        qt["copyright"],
        f"Licence: {qt['licence']}",
        "",
        *wrap("The release takes Qt under the GNU Lesser General Public License, version 3 "
              "(LGPL-3.0-only.txt, which adds to the GNU General Public License, version 3, "
              "GPL-3.0-only.txt). You may relink the program with a modified Qt."),
        "",
        *wrap("As section 4(d)(0) of the LGPL-3.0 provides, the Corresponding Application Code "
              "and the Minimal Corresponding Source are offered in the manner of section 6(d) "
              "of the GPL-3.0: from the same place on the network as the program, at no "
              "further charge, for as long as the program is offered there."),
        "",
        *wrap("The Corresponding Application Code is the relink kit: the program's own object "
              "files, the command that links them, and how to build Qt as the release did:"),
        *where_published([kit]),
        "",
        *wrap("The Minimal Corresponding Source is the exact source Qt was built from, Debian's "
              "qt6-base source package (unpack it with dpkg-source -x on the .dsc):"),
        *where_published(source),
        "",
    ]
    for text in qt["licence_files"]:
        if os.path.basename(text) not in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
            lines += [f"--- {os.path.basename(text)} ---", "",
                      read_text(os.path.join(attributions_root, text))]
    shown = {}  # Debian copyright files already written out, by their text
    for c in components[1:]:
        lines += ["", RULE, f"{c['name']}" + (f" {c['version']}" if c["version"] else ""), RULE]
        if c["kind"] == "qt-bundled":
            lines += [f"Part of Qt's source ({c['path']}). {c['usage']}".strip(),
                      f"Licence: {c['licence_name']} ({c['licence']})", ""]
            if re.search(r"\bFTL\b", c["licence"], re.IGNORECASE):
                lines += [*freetype_credit(c), ""]
            lines += [c["copyright"], ""]
            for name in c["licence_files"]:
                path = os.path.join(attributions_root, name)
                if not os.path.exists(path):
                    fail(f"{c['name']}: its licence file {name} is missing from Qt's source")
                lines += [f"--- {os.path.basename(name)} ---", "", read_text(path)]
        else:
            if not os.path.exists(c["copyright_file"]):
                fail(f"the Debian package {c['name']} has no {c['copyright_file']}")
            text = read_text(c["copyright_file"])
            parts = c["parts"][:8] + ([f"{len(c['parts']) - 8} more"] if len(c["parts"]) > 8
                                      else [])
            lines.append(f"From the Debian package {c['name']} {c['version']}: "
                         f"{', '.join(parts)}.")
            if packages.gcc_runtime_exception(text):
                lines += ["", *gcc_exception(), ""]
            lines += [f"Its copyright file ({c['copyright_file']})" + (
                f" is that of {shown[text]}, above." if text in shown else ":"), ""]
            if text not in shown:
                shown[text] = c["name"]
                lines.append(text)
    return "\n".join(lines).rstrip() + "\n"


def write_licences(out, terms, components, attributions_root, files):
    """The licences folder: the program's terms for this release, the LGPL-3.0 and the GPL-3.0,
    NOTICES.txt."""
    # Everything is made before the folder is touched: a failure leaves the last one whole.
    texts = {f"{PROGRAM}.txt": release_terms(terms, files),
             "NOTICES.txt": notices_text(components, attributions_root, files)}
    texts = {name: text.encode("utf-8") for name, text in texts.items()}
    # LGPL-3.0 is written as additions to GPL-3.0: both travel with the program, as Qt has them.
    for lid in ("LGPL-3.0-only", "GPL-3.0-only"):
        path = os.path.join(attributions_root, "LICENSES", f"{lid}.txt")
        if not os.path.exists(path):
            fail(f"Qt's source has no LICENSES/{lid}.txt")
        with open(path, "rb") as f:
            texts[f"{lid}.txt"] = f.read()
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name, data in texts.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
