#!/usr/bin/env python3
"""Fails when a CTest test of a build tree has no time-out, listing those tests.

    test-timeouts.py BUILD_DIR [EXCLUDE_REGEX]

EXCLUDE_REGEX leaves out tests the run leaves out too (ctest -E), such as the placeholders CTest
lists for test programs a build did not make.
"""
import json
import re
import subprocess
import sys


def main():
    build = sys.argv[1]
    exclude = re.compile(sys.argv[2]) if len(sys.argv) > 2 else None
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing).get("tests", [])
    if not tests:
        print(f"{build}: CTest lists no tests", file=sys.stderr)
        return 1
    missing = []
    for test in tests:
        if exclude and exclude.search(test["name"]):
            continue
        timeouts = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not timeouts or float(timeouts[0]) <= 0:
            missing.append(test["name"])
    if missing:
        print(f"{build}: {len(missing)} of {len(tests)} tests have no time-out:", file=sys.stderr)
        for name in missing:
            print(f"  {name}", file=sys.stderr)
        return 1
    print(f"{build}: every one of {len(tests)} tests has a time-out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
