#!/usr/bin/env python3
"""Groups the allocation stacks a benchmark wrote under DW_ALLOC_TRACE by site, most frequent first.

usage: alloc-sites.py TRACE BINARY [--depth N] [--top N] [--skip REGEX]

Each site is the first N frames of the stack in this program (the allocator's own frames and the standard
library's are skipped), named by addr2line.
"""
import argparse
import collections
import re
import subprocess

parser = argparse.ArgumentParser()
parser.add_argument("trace")
parser.add_argument("binary")
parser.add_argument("--depth", type=int, default=6)
parser.add_argument("--top", type=int, default=40)
parser.add_argument("--skip", default=r"^(operator new|std::|__gnu_cxx::|dw::bench::|void std::|nlohmann::)")
args = parser.parse_args()

stacks, current = [], []
for line in open(args.trace, errors="replace"):
    line = line.strip()
    if line == "--":
        stacks.append(current)
        current = []
        continue
    m = re.search(r"\(\+?(0x[0-9a-f]+)\)", line)
    own = args.binary.split("/")[-1] in line
    current.append(m.group(1) if (m and own) else None)

offsets = sorted({o for s in stacks for o in s if o})
names = {}
if offsets:
    out = subprocess.run(["addr2line", "-f", "-C", "-e", args.binary] + offsets, capture_output=True, text=True).stdout
    lines = out.splitlines()
    for i, o in enumerate(offsets):
        fn, where = lines[2 * i], lines[2 * i + 1]
        names[o] = (fn, where.split("/")[-1])

skip = re.compile(args.skip)
sites = collections.Counter()
for s in stacks:
    frames = []
    for o in s:
        if not o or o not in names:
            continue
        fn, where = names[o]
        if skip.search(fn) and not frames:
            continue
        frames.append(f"{fn[:110]}  ({where})")
        if len(frames) == args.depth:
            break
    sites[tuple(frames)] += 1

print(f"{len(stacks)} allocations, {len(sites)} sites")
for frames, n in sites.most_common(args.top):
    print(f"{n:6d}  " + "\n        ".join(frames or ("?",)))
