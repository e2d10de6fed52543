#!/usr/bin/env python3
"""Every code block of a document says how a test uses it, and is used so.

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
    <!-- checked: ci -->                   each line is a command that ROOT/.ci/run runs
                                           (not checked where ROOT has no .ci/run)

An indented block (four spaces, outside lists) is an example whose "$ " lines
check_examples.sh runs; an indented block without one, or one in a list, which that script
does not read, fails the check. So does a fenced block without such a comment, or one that says
otherwise than its file."""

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


LIST_ITEM = re.compile(r"^( *)([-*+]|[0-9]+[.)]) +")


def indented_blocks(text):
    """(line number, whether it stands in a list, body) of each indented code block."""
    lines = text.split("\n")
    fenced = False
    list_indent = 0  # where the text of the list item that the lines belong to starts
    blank = True
    i = 0
    while i < len(lines):
        line = lines[i]
        indent = len(line) - len(line.lstrip(" "))
        if line.lstrip().startswith("```"):
            fenced = not fenced
        elif fenced:
            pass
        elif not line.strip():
            blank = True
            i += 1
            continue
        elif blank and indent >= list_indent + 4:
            start, body = i, []
            while i < len(lines) and (not lines[i].strip() or lines[i].startswith(" " * (list_indent + 4))):
                body.append(lines[i][list_indent + 4 :])
                i += 1
            yield start + 1, list_indent > 0, "\n".join(body).strip("\n") + "\n"
            continue
        else:
            item = LIST_ITEM.match(line)
            if item:
                list_indent = len(item.group(0))
            elif indent < list_indent and blank:
                list_indent = 0
        blank = False
        i += 1


def ci_runs(body, ci):
    """The first line of body that no line of the CI script runs, or None."""
    for command in body.strip("\n").split("\n"):
        command = command.strip()
        if not command or command.startswith("#"):
            continue
        pattern = re.compile(r"(^|\s)" + re.escape(command) + r"(\s|$)")
        if not any(pattern.search(l) for l in ci.split("\n") if not l.lstrip().startswith("#")):
            return command
    return None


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
    text = doc.read_text()
    for line, in_list, body in indented_blocks(text):
        count += 1
        if in_list or not any(l.startswith("$ ") for l in body.split("\n")):
            print(f"{doc}:{line}: an indented block that no test runs (give it \"$ \" lines outside "
                  "a list, or fence it and say how it is checked)")
            failures += 1
    for line, directive, info, body in blocks(text):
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
        elif directive == "ci":
            ci = root / ".ci" / "run"
            missing = ci_runs(body, ci.read_text()) if ci.exists() else None
            if missing:
                print(f"{where}: {ci} does not run {missing!r}")
                failures += 1
        else:
            print(f"{where}: unknown use {directive!r}")
            failures += 1
    print(f"{doc}: {count} code blocks, {failures} not as their use says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
