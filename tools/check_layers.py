#!/usr/bin/env python3
"""Checks that every include stays inside the layers of tools/layers.txt.

Prints FILE:LINE: what crosses which rule, for each crossing, and exits 1 when there is one.
Usage: check_layers.py [ROOT] (default: the repository that holds this script)."""

import os
import pathlib
import re
import sys

CONTROLS = ("frame", "pane", "pages", "about", "standard")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def read_table(path):
    table = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, seen = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'FOLDER: FOLDER...'")
        allowed = set()
        for name in seen.split():
            allowed.update(CONTROLS if name == "controls" else (name,))
        for name in CONTROLS if folder.strip() == "controls" else (folder.strip(),):
            table[name] = allowed
    return table


def what(include):
    """The layer an include names, or None for the standard library and other outside headers."""
    if include == "tramvel/version.h":
        return "version"
    if include.startswith("tramvel/"):
        return include.split("/")[1]
    if include.startswith(("play/", "cli/")):
        return include.split("/")[0]
    if re.match(r"Q[A-Za-z]+(/|$)", include):
        return "qt-lib"
    if include.startswith("nlohmann/"):
        return "json"
    if include in ("lua.h", "lua.hpp", "lualib.h", "lauxlib.h") or include.startswith("lua5."):
        return "lua"
    return None


def sources(root):
    """The C++ files of the tree, build folders left out (tests delete files in them)."""
    found = []
    for folder, dirs, files in os.walk(root):
        if pathlib.Path(folder) == root:
            dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        found += [pathlib.Path(folder, f) for f in files if f.endswith((".h", ".cpp", ".in"))]
    return sorted(found)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    table = read_table(pathlib.Path(__file__).with_name("layers.txt"))
    crossings = 0
    for path in sources(root):
        rel = path.relative_to(root)
        parts = rel.parts[1:] if rel.parts[0] == "tramvel" else rel.parts
        folder = parts[0] if len(parts) > 1 else ""
        allowed = table.get(folder, set())
        if "*" in allowed:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            layer = what(m.group(1))
            if layer is None or layer == folder or layer in allowed:
                continue
            crossings += 1
            print(f"{rel}:{number}: {folder or 'the top folder'} may not include "
                  f"\"{m.group(1)}\" ({layer}); see tools/layers.txt")
    if crossings:
        print(f"{crossings} include(s) cross the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
