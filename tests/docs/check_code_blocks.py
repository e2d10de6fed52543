#!/usr/bin/env python3
"""Every fenced code block of a document says how a test uses it, and is used so.

    check_code_blocks.py DOCUMENT ROOT OUT

The line before a block's opening fence is a comment that names its use:

    <!-- checked: console -->              its "$ " lines are run (check_examples.sh)
    <!-- checked: file PROJECT/NAME -->    written to OUT/PROJECT/NAME; the package test
                                           builds and runs each project against the install
    <!-- checked: excerpt of PATH -->      its lines stand in PATH (from ROOT) in this order,
                                           indentation aside; a line "..." stands for any lines
    <!-- checked: json excerpt of PATH --> valid JSON whose every member is PATH's, with the
                                           same value; "...": "..." and "..." leave some out,
                                           and a text ending in "..." is the start of one

A block without such a comment, or one that says otherwise than its file, fails the check."""

import json
import pathlib
import re
import sys

DIRECTIVE = re.compile(r"<!-- checked: (.*?) -->\s*$")


def blocks(text):
    """(line number, directive or None, fence info, body) of each fenced block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("```"):
            info = lines[i][3:].strip()
            previous = lines[i - 1] if i > 0 else ""
            m = DIRECTIVE.match(previous)
            j = i + 1
            while j < len(lines) and not lines[j].startswith("```"):
                j += 1
            yield i + 1, m.group(1) if m else None, info, "\n".join(lines[i + 1 : j]) + "\n"
            i = j + 1
        else:
            i += 1


def excerpt_matches(body, text):
    """Whether the block's lines stand in text in order, "..." lines standing for any."""
    want = [l.strip() for l in body.strip("\n").split("\n")]
    have = [l.strip() for l in text.split("\n")]
    runs, run = [], []
    for l in want:
        if l == "...":
            runs.append(run)
            run = []
        else:
            run.append(l)
    runs.append(run)
    at = 0
    for run in runs:
        if not run:
            continue
        for start in range(at, len(have) - len(run) + 1):
            if have[start : start + len(run)] == run:
                at = start + len(run)
                break
        else:
            return " / ".join(run[:1])
    return None


def json_subset(part, whole, where="$"):
    """Why part is not whole with members left out, or None."""
    if isinstance(part, dict):
        if not isinstance(whole, dict):
            return f"{where}: an object in the excerpt, not in the file"
        for key, value in part.items():
            if key == "...":
                continue
            if key not in whole:
                return f"{where}: the file has no member {key!r}"
            why = json_subset(value, whole[key], f"{where}.{key}")
            if why:
                return why
        return None
    if isinstance(part, list):
        if not isinstance(whole, list):
            return f"{where}: a list in the excerpt, not in the file"
        at = 0
        for n, item in enumerate(part):
            if item == "...":
                continue
            while at < len(whole) and json_subset(item, whole[at]):
                at += 1
            if at == len(whole):
                return f"{where}[{n}]: not in the file's list, in this order"
            at += 1
        return None
    if isinstance(part, str) and part.endswith("...") and isinstance(whole, str):
        if whole.startswith(part[:-3].rstrip()):  # "Welcome to ... Wizard. ...": its start
            return None
    return None if part == whole else f"{where}: {part!r} in the excerpt, {whole!r} in the file"


def json_somewhere(part, whole):
    """Why part is not whole, or any value inside whole, shortened; or None."""
    why = json_subset(part, whole)
    if why is None:
        return None
    inner = whole.values() if isinstance(whole, dict) else whole if isinstance(whole, list) else []
    for value in inner:
        if json_somewhere(part, value) is None:
            return None
    return why


def main():
    doc, root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    failures = 0
    count = 0
    for line, directive, info, body in blocks(doc.read_text()):
        count += 1
        where = f"{doc}:{line}"
        if directive is None:
            print(f"{where}: a ```{info} block that no test uses (say how: <!-- checked: ... -->)")
            failures += 1
        elif directive == "console":
            if "$ " not in body:
                print(f"{where}: a console block without a $ line")
                failures += 1
        elif directive.startswith("file "):
            target = out / directive[5:]
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(body)
        elif directive.startswith("excerpt of "):
            path = root / directive[11:]
            missing = excerpt_matches(body, path.read_text())
            if missing:
                print(f"{where}: not in {path} as shown, from: {missing}")
                failures += 1
        elif directive.startswith("json excerpt of "):
            path = root / directive[16:]
            try:
                part = json.loads(body)
            except json.JSONDecodeError as e:
                print(f"{where}: not JSON: {e}")
                failures += 1
                continue
            why = json_somewhere(part, json.loads(path.read_text()))
            if why:
                print(f"{where}: not {path} shortened: {why}")
                failures += 1
        else:
            print(f"{where}: unknown use {directive!r}")
            failures += 1
    print(f"{doc}: {count} code blocks, {failures} not as their use says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
