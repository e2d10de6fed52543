#!/usr/bin/env python3
"""The code block check refuses each kind of block that no test would use, and takes each kind
that a test does use: a table of small documents beside a small source tree."""

import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_code_blocks.py")

SOURCE = {
    "examples/main.cpp": "int main() {\n  int a = 1;\n  int b = 2;\n  return a + b;\n}\n",
    "examples/form.json": '{"form": {"name": "f", "width": 10}, "controls": [{"name": "A"}, {"name": "B"}]}',
    ".ci/run": "#!/bin/sh\nbash scripts/test.sh\nenv -u DISPLAY bash scripts/run-sample.sh > log\n",
}

# (what the document shows, its text, whether the check takes it)
CASES = [
    ("a fenced block without a use", "```cpp\nint x;\n```\n", False),
    ("an unknown use", "<!-- checked: compiled -->\n```cpp\nint x;\n```\n", False),
    ("a console block", "<!-- checked: console -->\n```console\n$ tramvel check f\n```\n", True),
    ("a console block without a command", "<!-- checked: console -->\n```console\nout\n```\n", False),
    ("an indented example", "Run:\n\n    $ tramvel check f\n    out\n\nDone.\n", True),
    ("an indented block without a command", "Run:\n\n    tramvel check f\n\nDone.\n", False),
    ("an indented example in a list", "- item\n\n      $ tramvel check f\n\nDone.\n", False),
    ("a list item's own paragraph", "- item\n\n  more of the item\n\nDone.\n", True),
    ("an excerpt with a gap",
     "<!-- checked: excerpt of examples/main.cpp -->\n```cpp\nint main() {\n...\nreturn a + b;\n```\n",
     True),
    ("an excerpt out of order",
     "<!-- checked: excerpt of examples/main.cpp -->\n```cpp\nint b = 2;\nint a = 1;\n```\n", False),
    ("an excerpt of a line the file lacks",
     "<!-- checked: excerpt of examples/main.cpp -->\n```cpp\nint c = 3;\n```\n", False),
    ("a JSON excerpt",
     '<!-- checked: json excerpt of examples/form.json -->\n```json\n'
     '{"form": {"name": "f", "...": "..."}, "controls": ["...", {"name": "B"}]}\n```\n', True),
    ("a JSON excerpt with another value",
     '<!-- checked: json excerpt of examples/form.json -->\n```json\n'
     '{"form": {"width": 20}}\n```\n', False),
    ("a JSON excerpt that is no JSON",
     '<!-- checked: json excerpt of examples/form.json -->\n```json\n{"form": \n```\n', False),
    ("commands that CI runs",
     "<!-- checked: ci -->\n```sh\nbash scripts/test.sh\nbash scripts/run-sample.sh\n```\n", True),
    ("a command that CI does not run",
     "<!-- checked: ci -->\n```sh\nbash scripts/fuzz.sh\n```\n", False),
    ("a file for a project", "<!-- checked: file p/main.cpp -->\n```cpp\nint main() {}\n```\n", True),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name, text in SOURCE.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        for n, (what, text, taken) in enumerate(CASES):
            doc = root / f"case{n}.md"
            doc.write_text("# A document\n\n" + text)
            run = subprocess.run([sys.executable, CHECK, doc, root, root / "out"],
                                 capture_output=True, text=True)
            if (run.returncode == 0) != taken:
                print(f"{what}: {'refused' if taken else 'taken'}:\n{run.stdout}{run.stderr}")
                failures += 1
        written = root / "out" / "p" / "main.cpp"
        if not written.exists() or written.read_text() != "int main() {}\n":
            print("a file block is not written out as shown")
            failures += 1
    print(f"{len(CASES)} documents, {failures} checked otherwise than they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
