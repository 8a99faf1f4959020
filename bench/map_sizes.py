#!/usr/bin/python3
"""Where a Windows program's bytes come from: the sizes of the sections each archive (or object
file) put into it, from GNU ld's map (-Wl,-Map).

    map_sizes.py MAP [--members N] [--top N]

Counts the input sections of the output sections the image carries in its file (code, data,
read-only data, unwind tables, resources); .bss takes no room in the file and the debug sections
are stripped. Padding between sections is not anyone's and is left out, so the total is a little
under the file's size.
"""

import argparse
import collections
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts",
                                "windows"))
from licences.link import split_unit  # noqa: E402 (the licence tooling reads the same maps)

# An input section: its name, then (on the same line or, for long names, the next) address, size
# and the file it came from. Fill lines, symbols and assignments have no file.
SECTION = re.compile(r"^ (\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+))?$")
PLACEMENT = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+)$")
OUTPUT = re.compile(r"^(\.\S+)")
IN_FILE = (".text", ".data", ".rdata", ".pdata", ".xdata", ".rsrc", ".tls", ".CRT", ".idata",
           ".reloc", ".edata")


def archive_of(source):
    """'.../libQt6Gui.a(qimage.cpp.obj)' -> ('libQt6Gui.a', 'qimage.cpp.obj'); an object file
    alone counts as its own name."""
    path, member = split_unit(source)
    return os.path.basename(path), member or os.path.basename(path)


def sizes(map_path):
    """{archive: {member: bytes}} for the sections the file carries."""
    result = collections.defaultdict(collections.Counter)

    def count(size, source):
        # Fill and symbol lines name no file, only a value.
        if not source.startswith("0x"):
            archive, member = archive_of(source.strip())
            result[archive][member] += int(size, 16)

    in_memory_map, output, pending = False, None, False
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Linker script and memory map"):
                in_memory_map = True
                continue
            if not in_memory_map:
                continue
            out = OUTPUT.match(line)
            if out:
                output, pending = out.group(1), False
                continue
            if output is None or not output.startswith(IN_FILE):
                continue
            if pending:
                pending = False
                placed = PLACEMENT.match(line)
                if placed:
                    count(*placed.groups()[1:])
                    continue
            section = SECTION.match(line)
            if section and not line.startswith(" *"):
                _, _, size, source = section.groups()
                if size is None:
                    pending = True
                else:
                    count(size, source)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map")
    parser.add_argument("--top", type=int, default=20, help="archives listed (the rest summed)")
    parser.add_argument("--members", type=int, default=0, help="largest members listed")
    args = parser.parse_args()
    by_archive = sizes(args.map)
    totals = sorted(((sum(m.values()), a) for a, m in by_archive.items()), reverse=True)
    grand = sum(t for t, _ in totals)
    print(f"{'bytes':>12}  from")
    for total, archive in totals[:args.top]:
        print(f"{total:>12,}  {archive}")
    rest = totals[args.top:]
    if rest:
        print(f"{sum(t for t, _ in rest):>12,}  {len(rest)} others")
    print(f"{grand:>12,}  in all")
    if args.members:
        members = sorted(((size, f"{a}({m})") for a, ms in by_archive.items()
                          for m, size in ms.items()), reverse=True)
        print("\nlargest members:")
        for size, name in members[:args.members]:
            print(f"{size:>12,}  {name}")


if __name__ == "__main__":
    main()
