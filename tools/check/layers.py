#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it does not link, when an include that
crosses a folder does not name it, or when the layer diagram in docs/ARCHITECTURE.md is not the
one cmake/layers.txt gives.

    layers.py             checks
    layers.py --diagram   prints the diagram

Each layer of cmake/layers.txt is one folder and one library; a file may include headers of its
own folder and of the layers its layer links, directly or through another, nothing else. The
build enforces the same by letting each library see only those folders; this check also covers
what only a build with every option would see.

A file of any folder includes a header of its own folder by its name alone ("QueryClient.h"),
one of a layer by the layer's name, the last part of its folder ("net/QueryClient.h"), and one
of any other folder by that folder's path from the top ("tools/loopback/LoopbackSite.h").
"""
import collections
import pathlib
import re
import subprocess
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


def tree_files():
    """Every C++ file git knows, but for those of a CMake project of their own (tests/cmake/)."""
    listed = subprocess.run(
        ["git", "-C", str(ROOT), "ls-files", "--cached", "--others", "--exclude-standard", "--",
         "*.cpp", "*.h", "*.h.in"], check=True, capture_output=True, text=True).stdout.split()
    projects = [path.parent for path in ROOT.glob("*/**/CMakeLists.txt")
                if re.search(r"^project\(", path.read_text(encoding="utf-8"), re.MULTILINE)]
    return sorted({ROOT / name for name in listed if (ROOT / name).is_file()
                   and not any((ROOT / name).is_relative_to(project) for project in projects)})


def unnamed_crossings(layers, files):
    """Includes that cross a folder without naming it, or name a folder that does not hold the
    header."""
    homes = collections.defaultdict(set)  # header name -> the folders (from the top) holding it
    for path in files:
        if path.suffix == ".h" or path.name.endswith(".h.in"):
            homes[path.name.removesuffix(".in")].add(path.parent.relative_to(ROOT).as_posix())
    folder_of = {pathlib.PurePosixPath(folder).name: folder for folder in layers}
    problems = []
    for path in files:
        own = path.parent.relative_to(ROOT).as_posix()
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            include = pathlib.PurePosixPath(name)
            folders = homes.get(include.name)
            if not folders:
                continue  # not a header of the tree
            where = str(include.parent)
            if where == ".":
                if own not in folders:
                    problems.append(f"{path.relative_to(ROOT)} includes {name} from "
                                    f"{', '.join(sorted(folders))}/ without naming the folder")
                continue
            folder = folder_of.get(where, where if where not in layers else None)
            if folder == own:
                problems.append(f"{path.relative_to(ROOT)} names its own folder in {name}")
            elif folder not in folders:
                problems.append(f"{path.relative_to(ROOT)} includes {name}, which is not there "
                                f"(a layer is named by the last part of its folder, any other "
                                f"folder by its path)")
    return problems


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

    files = tree_files()
    problems += unnamed_crossings(layers, files)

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
          f"{len(layers)} layers), every include of {len(files)} files that crosses a folder "
          f"names it, and the diagram is cmake/layers.txt's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
