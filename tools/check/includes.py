#!/usr/bin/env python3
"""Fails when a source or header of the tree does not compile alone.

    includes.py BUILD_DIR [--target TARGET FILE...]

The builds compile each target's sources as one unit, where a file may lean on the includes of a
file before it. This check compiles every source and every header of every target of a configured
build tree alone, for syntax only (so it builds nothing), with the flags the build compiles it
with (its compile_commands.json) and for the target that lists it (xjt-targets.json, written at
configure time): a header for the target that lists it, or lies in its folder, or, for a header
of an interface library, for the first target that links that library. With --target, it
compiles only the FILEs given, for that TARGET.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

OBJECT_TARGET = re.compile(r"CMakeFiles/([^/]+)\.dir/")


def load_commands(build):
    """Returns {target: command for the target's sources} and {(target, file): command}."""
    by_target, by_file = {}, {}
    for entry in json.loads((build / "compile_commands.json").read_text(encoding="utf-8")):
        words = shlex.split(entry["command"])
        target = OBJECT_TARGET.search(words[words.index("-o") + 1]).group(1)
        source = pathlib.Path(entry["file"])
        command = (entry["directory"], words)
        if source.is_relative_to(build):
            if source.name == f"{target}_all.cpp":
                by_target[target] = command
        else:
            by_file[(target, source)] = command
            by_target.setdefault(target, command)
    return by_target, by_file


def files_to_check(targets, by_target):
    """Returns [(file, target)]: every source and header of the tree once, with its target."""
    compiled = [name for name in targets if name in by_target]
    owner = {}
    for name in compiled:
        for source in targets[name]["sources"]:
            owner.setdefault(pathlib.Path(source), name)
    for name, target in targets.items():
        if target["type"] == "INTERFACE_LIBRARY":
            users = [user for user in compiled if name in targets[user]["links"]]
            for header in target["sources"]:
                if users:
                    owner.setdefault(pathlib.Path(header), users[0])
    folders = {}
    for name in compiled:
        folders.setdefault(pathlib.Path(targets[name]["folder"]), []).append(name)
    for folder, names in folders.items():
        libraries = [n for n in names if targets[n]["type"] != "EXECUTABLE"]
        for header in sorted(folder.glob("*.h")):
            if header in owner:
                continue
            stem = header.with_suffix(".cpp")
            same_stem = [n for n in names if str(stem) in targets[n]["sources"]]
            owner[header] = (same_stem or libraries or names)[0]
    return sorted(owner.items())


def compile_alone(path, target, by_target, by_file):
    directory, words = by_file.get((target, path)) or by_target[target]
    flags = []
    skip = 0
    for word in words[1:]:
        if skip:
            skip -= 1
        elif word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = 1
        elif word not in ("-MD", "-MMD"):
            flags.append(word)
    command = [words[0], *flags, "-fsyntax-only"]
    if path.suffix == ".h":
        # Included from an otherwise empty file, as the first thing a source would include.
        run = subprocess.run([*command, "-x", "c++", "-"], cwd=directory, capture_output=True,
                             text=True, input=f'#include "{path}"\n')
    else:
        run = subprocess.run([*command, str(path)], cwd=directory, capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--target")
    parser.add_argument("files", nargs="*")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    args = parser.parse_intermixed_args()
    build = pathlib.Path(args.build).resolve()
    by_target, by_file = load_commands(build)
    if args.target:
        checks = [(pathlib.Path(f).resolve(), args.target) for f in args.files]
    else:
        targets = json.loads((build / "xjt-targets.json").read_text(encoding="utf-8"))
        checks = files_to_check(targets, by_target)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda check: compile_alone(*check, by_target, by_file), checks))
    failed = [(path, target, output) for (path, target), (code, output) in zip(checks, results)
              if code != 0]
    for path, target, output in failed:
        print(f"includes: {path} does not compile alone (for {target}):\n{output}")
    if failed:
        return 1
    print(f"includes: every one of {len(checks)} sources and headers compiles alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
