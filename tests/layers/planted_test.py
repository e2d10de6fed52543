#!/usr/bin/env python3
"""Builds the planted tree and checks that tools/check_layers.py, reading that build, reports
each line marked "planted: LAYER" with that layer, and nothing else; and that the compiler refuses
each include marked "refused by the compiler", on that line, having taken the includes before it.

Usage: planted_test.py CHECKER SOURCE BUILD CMAKE NINJA CXX"""

import pathlib
import re
import shutil
import subprocess
import sys

REPORTED = re.compile(r"^(\S+):(\d+): .* \(([\w-]+)\); see tools/layers.txt$")
PLANTED = re.compile(r"planted: ([\w-]+)")
REFUSED = "refused by the compiler"
# GCC: "FILE:LINE:COL: fatal error: HEADER: No such file or directory"; clang: "... 'HEADER' file
# not found".
COMPILER_ERROR = re.compile(r"^(\S+?):(\d+):\d+: (?:fatal )?error: ")


def run(*cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    checker, source, build, cmake, ninja, cxx = sys.argv[1:7]
    source, build = pathlib.Path(source).resolve(), pathlib.Path(build).resolve()
    shutil.rmtree(build, ignore_errors=True)
    # The query asks CMake for the target links when it first configures.
    query = build / ".cmake/api/v1/query"
    query.mkdir(parents=True)
    (query / "codemodel-v2").touch()
    for step in ([cmake, "-S", str(source), "-B", str(build), "-G", "Ninja",
                  f"-DCMAKE_MAKE_PROGRAM={ninja}", f"-DCMAKE_CXX_COMPILER={cxx}"],
                 [cmake, "--build", str(build)]):
        status, out = run(*step)
        if status:
            sys.exit(f"{' '.join(step)} failed:\n{out}")
    qt = (build / "CMakeFiles").exists() and "fixture_model" in (build / "build.ninja").read_text()

    planted, refused = set(), set()
    for path in sorted(source.rglob("*")):
        if path.is_file() and path.suffix != ".py":
            rel = path.relative_to(source).as_posix()
            if "/model/" in rel and not qt:
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                m = PLANTED.search(line)
                if m and "LAYER" not in line:
                    planted.add((rel, number, m.group(1)))
                if REFUSED in line and line.lstrip().startswith("#include"):
                    refused.add((rel, number))

    # Each refused object on its own: ninja's "SOURCE^" builds the object of that source.
    wrong = []
    for rel, number in sorted(refused):
        status, out = run(ninja, "-C", str(build), f"{source / rel}^")
        errors = {(pathlib.Path(m.group(1)).resolve(), int(m.group(2)))
                  for m in map(COMPILER_ERROR.match, out.splitlines()) if m}
        if status == 0 or errors != {((source / rel).resolve(), number)}:
            wrong.append(f"the compiler did not refuse {rel}:{number} alone:\n{out}")

    status, out = run(sys.executable, checker, "--build", str(build), "--ninja", ninja, str(source))
    print(out)
    reported = {(m.group(1), int(m.group(2)), m.group(3))
                for m in map(REPORTED.match, out.splitlines()) if m}
    missed, extra = planted - reported, reported - planted
    for rel, number, layer in sorted(missed):
        print(f"missed: {rel}:{number} ({layer})")
    for rel, number, layer in sorted(extra):
        print(f"reported, not planted: {rel}:{number} ({layer})")
    if status != 1:
        print(f"the check exited {status}, not 1")
    for message in wrong:
        print(message)
    return 1 if missed or extra or wrong or status != 1 or not planted or not refused else 0


if __name__ == "__main__":
    sys.exit(main())
