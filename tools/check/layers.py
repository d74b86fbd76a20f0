#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it does not link, or when the layer
diagram in docs/ARCHITECTURE.md is not the one cmake/layers.txt gives.

    layers.py             checks
    layers.py --diagram   prints the diagram

Each layer of cmake/layers.txt is one folder and one library; a file may include headers of its
own folder and of the layers its layer links, directly or through another, nothing else. The
build enforces the same by letting each library see only those folders; this check also covers
what only a build with every option would see.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LAYER_FILE = ROOT / "cmake" / "layers.txt"
DOCUMENT = ROOT / "docs" / "ARCHITECTURE.md"
DIAGRAM_MARK = "<!-- The diagram of cmake/layers.txt, as tools/check/layers.py --diagram prints it. -->"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_layers():
    """Returns {folder: (library, [folders it links])}, from the bottom up."""
    layers = {}
    for line in LAYER_FILE.read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            folder, library, *links = line.split()
            unknown = [link for link in links if link not in layers]
            if unknown:
                sys.exit(f"layering: {folder} links {', '.join(unknown)}, not a layer below it")
            layers[folder] = (library, links)
    return layers


def seen_from(layers):
    """Returns {folder: the folders its files may include from}, its own among them."""
    seen = {}
    for folder, (_, links) in layers.items():  # from the bottom up
        seen[folder] = {folder}.union(*(seen[link] for link in links))
    return seen


def diagram(layers):
    """Each layer on a line with the layers it links, the highest first: every arrow points
    down."""
    height = {}
    for folder, (_, links) in layers.items():
        height[folder] = 1 + max((height[link] for link in links), default=-1)
    order = sorted(layers, key=lambda folder: -height[folder])
    width_folder = max(len(folder) for folder in layers) + 3
    width_library = max(len(library) for library, _ in layers.values()) + 2
    lines = []
    for folder in order:
        library, links = layers[folder]
        arrow = "→ " + ", ".join(f"{link}/" for link in links) if links else ""
        lines.append(f"{folder + '/':<{width_folder}}{library:<{width_library}}{arrow}".rstrip())
    return "\n".join(lines)


def documented_diagram():
    text = DOCUMENT.read_text(encoding="utf-8")
    match = re.search(re.escape(DIAGRAM_MARK) + r"\n```\n(.*?)\n```", text, re.DOTALL)
    return match.group(1) if match else None


def main():
    layers = read_layers()
    if sys.argv[1:] == ["--diagram"]:
        print(diagram(layers))
        return 0
    seen = seen_from(layers)
    by_name = {pathlib.PurePosixPath(folder).name: folder for folder in layers}
    owner = {}  # header file name -> the layer folder that holds it
    for folder in layers:
        for header in (ROOT / folder).glob("*.h*"):
            owner[header.name.removesuffix(".in")] = folder

    problems = []
    for folder in layers:
        for source in sorted((ROOT / folder).glob("*")):
            if source.suffix not in {".cpp", ".h", ".in"}:
                continue
            for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
                path = pathlib.PurePosixPath(name)
                if len(path.parts) > 1:
                    home = by_name.get(str(path.parent))
                    if home is None:
                        problems.append(f"{source.relative_to(ROOT)} includes {name}, "
                                        f"which names no layer")
                        continue
                else:
                    home = owner.get(path.name)
                if home is not None and home not in seen[folder]:
                    problems.append(f"{source.relative_to(ROOT)} includes {name} from {home}/")

    drawn = documented_diagram()
    if drawn != diagram(layers):
        problems.append(f"the diagram in {DOCUMENT.relative_to(ROOT)} (after \"{DIAGRAM_MARK}\") "
                        f"is not the one {LAYER_FILE.relative_to(ROOT)} gives:\n"
                        f"{diagram(layers)}")

    for problem in problems:
        print(f"layering: {problem}")
    if problems:
        return 1
    print(f"layering: no file includes from a layer it does not link ({len(owner)} headers in "
          f"{len(layers)} layers), and the diagram is cmake/layers.txt's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
