#!/usr/bin/env python3
"""tree_private.py PID...: the memory private to a group of processes as a whole, in MiB.

A page counts when every mapping of it belongs to the group: what ending the group gives back.
Summing each process's USS misses the pages the group's processes share among themselves only
(a library's code that the web engine's renderers, forked from one zygote, all map), so that
figure falls as the work is spread over more processes. Needs /proc/<pid>/pagemap with page
frame numbers and /proc/kpagecount, that is root; prints "-" when they cannot be read.
"""

import collections
import struct
import sys

PAGE = 4096
PRESENT = 1 << 63
PFN_MASK = (1 << 55) - 1


def resident_ranges(pid):
    """(start, end) of the mappings of pid with resident pages."""
    ranges = []
    current = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split(None, 1)[0]
            if "-" in head and not head.endswith(":"):
                start, end = (int(x, 16) for x in head.split("-"))
                current = (start, end)
            elif head == "Rss:" and current and int(line.split()[1]) > 0:
                ranges.append(current)
    return ranges


def frames(pid):
    """The page frame numbers pid maps, one per mapped page."""
    found = []
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for start, end in resident_ranges(pid):
            pagemap.seek(start // PAGE * 8)
            data = pagemap.read((end - start) // PAGE * 8)
            for (entry,) in struct.iter_unpack("<Q", data):
                if entry & PRESENT and entry & PFN_MASK:
                    found.append(entry & PFN_MASK)
    return found


def main():
    counts = collections.Counter()
    try:
        for pid in sys.argv[1:]:
            try:
                counts.update(frames(pid))
            except (FileNotFoundError, ProcessLookupError):
                pass  # ended meanwhile
        if not counts:
            raise PermissionError
        private = 0
        with open("/proc/kpagecount", "rb") as kpagecount:
            for pfn, mapped_here in counts.items():
                kpagecount.seek(pfn * 8)
                (mapped,) = struct.unpack("<Q", kpagecount.read(8))
                if mapped <= mapped_here:
                    private += 1
    except PermissionError:
        print("-")
        return
    print(f"{private * PAGE / 1048576:.1f}")


main()
