"""Debian's side of the program: the source package Qt is built from (its .dsc and changelog), the
installed packages whose files the link takes in (dpkg-query) and their copyright files."""

import email.utils
import hashlib
import os
import re
import tarfile

from debian import changelog, copyright, deb822

from .commands import fail, run


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def read_dsc(path):
    """A Debian source package's control file: its name, version, and the files it names, each
    with its SHA-256 (Checksums-Sha256; the Files field's MD5 is not enough to check them by)."""
    with open(path, encoding="utf-8") as f:
        dsc = deb822.Dsc(f)
    if "Version" not in dsc or "Source" not in dsc:
        fail(f"{path}: not a Debian source control file (no Source or Version)")
    files = {item["name"]: item["sha256"] for item in dsc.get("Checksums-Sha256", [])}
    if not files:
        fail(f"{path}: names no files with a SHA-256 (Checksums-Sha256)")
    return {"dsc": os.path.basename(path), "source": dsc["Source"], "version": dsc["Version"],
            "files": files}


def source_package(folder):
    """The Debian source package in folder (a Qt prefix's source/): its .dsc read, after checking
    that the folder holds exactly the .dsc and the files it names, each with the sum it gives.
    What is published as Qt's source must be what the .dsc vouches for."""
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    dscs = [n for n in names if n.endswith(".dsc")]
    if len(dscs) != 1:
        fail(f"{folder}: {len(dscs)} Debian source control files (.dsc) instead of one: "
             "is it the source/ of a Qt prefix that scripts/windows/qt.sh made?")
    package = read_dsc(os.path.join(folder, dscs[0]))
    expected = sorted([package["dsc"], *package["files"]])
    if names != expected:
        fail(f"{folder} holds {', '.join(names)}; its .dsc names {', '.join(expected)}")
    for name, digest in package["files"].items():
        if sha256(os.path.join(folder, name)) != digest:
            fail(f"{os.path.join(folder, name)}: its SHA-256 is not the one its .dsc gives")
    return package


def upstream_version(version):
    """The upstream part of a Debian version: no epoch, no Debian revision, no repack suffix
    (+dfsg, ~ds): 6.4.2+dfsg-10 is Qt 6.4.2."""
    upstream = version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.split(r"[+~]", upstream, maxsplit=1)[0]


def changelog_timestamp(debian_tar):
    """The time of the latest entry of debian/changelog in a source package's Debian tarball, in
    seconds since 1970: what dpkg-parsechangelog -STimestamp gives for the unpacked source."""
    try:
        with tarfile.open(debian_tar) as tar:
            member = tar.extractfile("debian/changelog")
            text = member.read().decode("utf-8")
    except (OSError, KeyError, tarfile.TarError) as error:
        fail(f"{debian_tar}: no debian/changelog to read ({error})")
    entries = changelog.Changelog(text, max_blocks=1, strict=True)
    if not entries.date:
        fail(f"{debian_tar}: its debian/changelog has no dated entry")
    return int(email.utils.parsedate_to_datetime(entries.date).timestamp())


def copyright_licences(text):
    """The licences a machine-readable Debian copyright file (DEP-5) names, in its own words;
    None for a file in free form, which says them in sentences."""
    try:
        parsed = copyright.Copyright(text.splitlines(keepends=True), strict=False)
    except (copyright.NotMachineReadableError, copyright.MachineReadableFormatError, ValueError):
        return None
    names = {p.license.synopsis for p in parsed.all_paragraphs()
             if getattr(p, "license", None) is not None and p.license.synopsis}
    return sorted(names)


GCC_EXCEPTION = re.compile(r"GCC[- ](Runtime[- ]Library[- ])?exception", re.IGNORECASE)


def gcc_runtime_exception(text):
    """Whether a copyright file grants GCC's Runtime Library Exception (3.1): by a licence name of
    a DEP-5 file ("GPL-3+ with GCC-exception-3.1 exception"), or in the words of a free-form one,
    as Debian's GCC packages have it."""
    licences = copyright_licences(text)
    if licences is not None:
        return any(GCC_EXCEPTION.search(name) for name in licences)
    # Words, not lines: a sentence may break anywhere.
    words = " ".join(text.split())
    return bool(re.search(r"version 3\.1 of the GCC Runtime Library Exception"
                          r"|GCC RUNTIME LIBRARY EXCEPTION Version 3\.1", words, re.IGNORECASE))


def parse_dpkg_search(text):
    """`dpkg-query -S`: the package of each path it found ("pkg[:arch][, pkg2]: path"), the first
    where several share a path; diversion notes left out."""
    found = {}
    for line in text.splitlines():
        if line.startswith(("diversion by ", "local diversion ")):
            continue
        packages, sep, path = line.partition(": ")
        if sep:
            found[path] = packages.split(",")[0].split(":")[0].strip()
    return found


def debian_packages_of(paths):
    """The installed Debian package that ships each file, by the path it was found by or its real
    path; None where no package does."""
    found = {}
    for candidates in ({p: os.path.abspath(p) for p in paths},
                       {p: os.path.realpath(p) for p in paths}):
        asked = {c: p for p, c in candidates.items() if p not in found}
        if not asked:
            break
        # Status 1: some path is no package's, which is an answer too.
        for file, package in parse_dpkg_search(run(["dpkg-query", "-S", *sorted(asked)],
                                                   ok=(0, 1))).items():
            if file in asked:
                found[asked[file]] = package
    return {p: found.get(p) for p in paths}


def package_version(package):
    """An installed package's version and architecture."""
    answer = run(["dpkg-query", "-W", "-f=${Version} ${Architecture}", package]).split()
    if len(answer) != 2:
        fail(f"dpkg-query gives no version and architecture for {package}: {' '.join(answer)}")
    return answer[0], answer[1]


def debian_release(os_release="/etc/os-release"):
    """This system's Debian release as a package URL names it: debian-12."""
    fields = {}
    try:
        with open(os_release, encoding="utf-8") as f:
            for line in f:
                key, sep, value = line.strip().partition("=")
                if sep:
                    fields[key] = value.strip("\"'")
    except OSError as error:
        fail(f"cannot read {os_release}: {error.strerror}; give the release with --distro")
    if fields.get("ID") != "debian" or not fields.get("VERSION_ID", "").isdigit():
        fail(f"{os_release} names no numbered Debian release (ID={fields.get('ID')}, "
             f"VERSION_ID={fields.get('VERSION_ID')}); give it with --distro, say debian-12")
    return f"debian-{fields['VERSION_ID']}"
