#!/usr/bin/env python3
"""Every C++ source file of the tree is named in a CMakeLists.txt: the nearest one at or above
its folder. A file no list names would not be built, and a test file not run.

usage: check_sources.py SOURCE_DIR
"""
import os
import re
import sys

ENDINGS = (".cpp", ".cc")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = os.path.abspath(sys.argv[1])
    findings = []
    for dirpath, dirnames, filenames in os.walk(src):
        # Build folders and hidden ones are not sources.
        dirnames[:] = sorted(d for d in dirnames if not d.startswith((".", "build")))
        for name in sorted(f for f in filenames if f.endswith(ENDINGS)):
            path = os.path.join(dirpath, name)
            folder = dirpath
            while not os.path.exists(os.path.join(folder, "CMakeLists.txt")) and folder != src:
                folder = os.path.dirname(folder)
            lists = os.path.join(folder, "CMakeLists.txt")
            rel = os.path.relpath(path, folder)
            text = open(lists, encoding="utf-8").read() if os.path.exists(lists) else ""
            if not re.search(r"(?<![\w./-])" + re.escape(rel) + r"(?![\w.-])", text):
                findings.append(f"{os.path.relpath(path, src)}: named in no CMakeLists.txt "
                                f"(list it in {os.path.relpath(lists, src)})")
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
