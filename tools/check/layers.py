#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Each folder below is one library; a file may include headers of its own folder and of the
folders its layer lists, nothing else. The build enforces the same by exporting each library's
folder alone; this check also covers what only a build with every option would see.
"""
import pathlib
import re
import sys

# Folder -> the folders below it that its files may include from.
LAYERS = {
    "lookup/match": [],
    "lookup/text": ["lookup/match"],
    "lookup/net": [],
    "lookup": ["lookup/text", "lookup/match", "lookup/net"],
    "window": ["lookup", "lookup/text", "lookup/match", "lookup/net"],
    "look": ["window", "lookup", "lookup/text", "lookup/match", "lookup/net"],
    "app": ["look", "window", "lookup", "lookup/text", "lookup/match", "lookup/net"],
    "batch": ["lookup", "lookup/text", "lookup/match", "lookup/net"],
    "batch/console": ["batch", "lookup", "lookup/text", "lookup/match", "lookup/net"],
    "batch/list": ["batch", "look", "window", "lookup", "lookup/text", "lookup/match", "lookup/net"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

root = pathlib.Path(__file__).resolve().parents[2]
owner = {}  # header file name -> the layer folder that holds it
for folder in LAYERS:
    for header in (root / folder).glob("*.h*"):
        owner[header.name.removesuffix(".in")] = folder

problems = []
for folder, below in LAYERS.items():
    allowed = {folder, *below}
    for source in sorted((root / folder).glob("*")):
        if source.suffix not in {".cpp", ".h", ".in"}:
            continue
        for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
            home = owner.get(pathlib.PurePosixPath(name).name)
            if home is not None and home not in allowed:
                problems.append(f"{source.relative_to(root)} includes {name} from {home}/")

for problem in problems:
    print(f"layering: {problem}")
if problems:
    sys.exit(1)
print(f"layering: no file includes from a layer above ({len(owner)} headers in {len(LAYERS)} layers)")
