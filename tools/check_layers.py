#!/usr/bin/env python3
"""Checks that every include and every target link stays inside the layers of tools/layers.txt.

Prints FILE:LINE: what crosses which rule, for each crossing, and exits 1 when there is one.

Usage: check_layers.py [--build DIR] [--table FILE] [ROOT]

With --build, the check reads what the build recorded: the headers the compiler opened for each
object (ninja's deps log, or the compiler's .d files under a Makefile build), the include paths of
compile_commands.json, and the target links of CMake's file API reply (the build's
.cmake/api/v1/query/codemodel-v2 asks for it; it is written when CMake configures). An include
counts by the file it opened, however it was spelled: a relative path, a macro, a lower-case Qt
header, a platform header, a .cc or .hpp file. Files no object opened are read as text. From the
same reply, each target's include path may show only the layers its folder reaches (the tree's
root on it shows them all), so that the compiler refuses what the table does. It exits 77 after
the include check when the build has no file API reply, as the links were not read.

Without --build, only the text of the tree is read: includes spelled with our paths (also
relative ones) and Qt's <Q...> headers."""

import argparse
import fnmatch
import glob
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

CONTROLS = ("frame", "pane", "pages", "about", "standard")
DIRECTIVE = re.compile(r'^\s*#\s*include(?:_next)?\b\s*(.*)$')
LITERAL = re.compile(r'^([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".ipp", ".inl", ".c", ".cc", ".cpp", ".cxx", ".in")
# The layers no table row needs to name: the standard libraries, seen by everyone.
EVERYWHERE = {"std"}
# An outside header that no pattern names.
PLATFORM = "platform"
LINKS_NOT_READ = 77


class Table:
    """tools/layers.txt: what each folder may see, and which layer each outside header is."""

    def __init__(self, path):
        self.path = path
        self.rows = {}
        self.outside = []
        for number, line in enumerate(path.read_text().splitlines(), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, sep, rest = line.partition(":")
            if not sep:
                sys.exit(f"{path}:{number}: expected 'FOLDER: LAYER...' or 'outside NAME: PATTERN...'")
            head = head.strip()
            if head.startswith("outside "):
                self.outside.append((head.split(None, 1)[1].strip(), rest.split()))
                continue
            allowed = set(EVERYWHERE)
            for name in rest.split():
                allowed.update(CONTROLS if name == "controls" else (name,))
            for name in CONTROLS if head == "controls" else (head,):
                self.rows[name] = allowed

    def folder(self, rel):
        """The table's folder for a path of the tree: the longest row that holds it."""
        parts = pathlib.PurePosixPath(rel).parts
        if parts and parts[0] == "tramvel":
            parts = parts[1:]
        if len(parts) <= 1:
            return "version" if parts == ("version.h",) else ""
        for n in range(len(parts) - 1, 0, -1):
            key = "/".join(parts[:n])
            if key in self.rows:
                return key
        return parts[0]

    def layer_of_outside(self, path):
        for name, patterns in self.outside:
            if any(fnmatch.fnmatchcase(path, p) for p in patterns):
                return name
        return PLATFORM

    def sees(self, folder, layer):
        allowed = self.rows.get(folder, EVERYWHERE)
        return "*" in allowed or layer == folder or layer in allowed or (
            folder in CONTROLS and layer in CONTROLS)

    def reach(self, folder):
        """What a folder reaches through what it sees, as a link reaches: the closure."""
        seen, todo = set(), [folder]
        while todo:
            name = todo.pop()
            if name in seen:
                continue
            seen.add(name)
            allowed = self.rows.get(name, set())
            if "*" in allowed:
                return None
            todo += allowed
            if name in CONTROLS:
                todo += CONTROLS
        return seen


class Tree:
    """Where files are: ours (in the tree or generated into the build folder) or outside."""

    def __init__(self, root, build, table):
        self.root = root
        self.build = build
        self.table = table
        self._texts = {}
        self._layers = {}

    def shown(self, path):
        """How a file is named in a report: relative to the tree where it is ours."""
        if self.build and path.startswith(str(self.build) + os.sep):
            return os.path.relpath(path, self.root)
        if path.startswith(str(self.root) + os.sep):
            return os.path.relpath(path, self.root)
        return path

    def layer(self, path):
        if path not in self._layers:
            rel = self._rel_of_ours(path)
            if rel is not None:
                self._layers[path] = self.table.folder(rel)
            else:
                self._layers[path] = self.table.layer_of_outside(path)
        return self._layers[path]

    def _rel_of_ours(self, path):
        if self.build and path.startswith(str(self.build) + os.sep):
            return os.path.relpath(path, self.build)
        if path.startswith(str(self.root) + os.sep):
            return os.path.relpath(path, self.root)
        return None

    def is_ours(self, path):
        return self._rel_of_ours(path) is not None

    def directives(self, path):
        """(line, spelling or None, quoted, text) for each include of a file of ours; spelling is
        None for an include through a macro."""
        if path not in self._texts:
            found = []
            try:
                text = pathlib.Path(path).read_text(errors="replace")
            except OSError:
                text = ""
            for number, line in enumerate(text.splitlines(), 1):
                m = DIRECTIVE.match(line)
                if not m:
                    continue
                operand = m.group(1).split("//", 1)[0].strip()
                lit = LITERAL.match(operand)
                if lit:
                    found.append((number, lit.group(2), lit.group(1) == '"', operand))
                elif operand:
                    found.append((number, None, False, operand))
            self._texts[path] = found
        return self._texts[path]

    def in_tree(self, path, spelling, quoted):
        """Where a spelling of ours lands when the compiler did not open it (a branch of an #if
        not taken, or no build): beside the file for quotes, then the tree's root."""
        bases = [os.path.dirname(path)] if quoted else []
        bases += [str(self.root)] + ([str(self.build)] if self.build else [])
        for base in bases:
            candidate = os.path.normpath(os.path.join(base, spelling))
            if os.path.isfile(candidate) and self.is_ours(candidate):
                return os.path.realpath(candidate)
        return None


class Report:
    def __init__(self, tree):
        self.tree = tree
        self.lines = {}

    def include(self, path, number, operand, opened, layer):
        folder = self.tree.layer(path)
        what = operand if opened is None else (
            f"{operand}, through which the compiler opened \"{opened}\"")
        self.lines.setdefault((self.tree.shown(path), number), (
            f"{self.tree.shown(path)}:{number}: {folder or 'the top folder'} may not include "
            f"{what} ({layer}); see tools/layers.txt"))

    def link(self, file, number, folder, target, layer):
        self.lines.setdefault((file, number, target), (
            f"{file}:{number}: {folder or 'the top folder'} may not link {target} ({layer}); "
            "see tools/layers.txt"))

    def reach(self, file, number, folder, target, path, layers):
        self.lines.setdefault((file, number, target, layers[0]), (
            f"{file}:{number}: {folder or 'the top folder'} may not reach "
            f"{', '.join(layers)} through {target}'s include path {path} ({layers[0]}); "
            "see tools/layers.txt"))

    def emit(self):
        for key in sorted(self.lines):
            print(self.lines[key])
        if self.lines:
            print(f"{len(self.lines)} include(s) or link(s) cross the layers")
        return 1 if self.lines else 0


def spelled_layer(table, spelling):
    """The layer an include names by its spelling alone, where it lands on no file."""
    if spelling.startswith(("tramvel/", "play/", "cli/")):
        return table.folder(spelling)
    if re.match(r"Q[A-Za-z]+(/|$)", spelling):
        return "qt-lib"
    if spelling.startswith("nlohmann/"):
        return "json"
    return None


def check_text(tree, report, paths):
    """Includes read from the text alone: our spellings and Qt's own headers."""
    for path in paths:
        folder = tree.layer(path)
        for number, spelling, quoted, operand in tree.directives(path):
            if spelling is None:
                continue
            target = tree.in_tree(path, spelling, quoted)
            layer = tree.layer(target) if target else spelled_layer(tree.table, spelling)
            if layer is not None and not tree.table.sees(folder, layer):
                report.include(path, number, operand, None, layer)


def tree_sources(tree, skip):
    found = []
    for folder, dirs, files in os.walk(tree.root):
        here = pathlib.Path(folder)
        dirs[:] = sorted(d for d in dirs if d != ".git" and not (
            here == tree.root and d.startswith("build")) and (here / d) != tree.build)
        for f in sorted(files):
            path = os.path.realpath(here / f)
            if f.endswith(SOURCE_SUFFIXES) and path not in skip:
                found.append(path)
    return found


# -- What the build recorded ----------------------------------------------------------------------

def ninja_deps(build, ninja):
    """{object: [opened files]} from ninja's deps log."""
    out = subprocess.run([ninja, "-C", str(build), "-t", "deps"], capture_output=True, text=True,
                         check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            name = line.split(": #deps", 1)[0]
            current = deps.setdefault(os.path.normpath(os.path.join(build, name)), [])
        elif current is not None:
            current.append(line.strip())
    return deps


def make_deps(build):
    """{object: [opened files]} from the compiler's .d files of a Makefile build."""
    deps = {}
    for d in glob.glob(os.path.join(build, "**", "*.o.d"), recursive=True):
        text = pathlib.Path(d).read_text(errors="replace").replace("\\\n", " ")
        target, _, rest = text.partition(": ")
        deps[os.path.normpath(os.path.join(build, target.strip()))] = shlex.split(rest)
    return deps


def compile_units(build):
    """[(source, object, directory, [include directories])] from compile_commands.json."""
    commands = build / "compile_commands.json"
    if not commands.exists():
        sys.exit(f"{commands}: missing; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
    units = []
    for entry in json.loads(commands.read_text()):
        args = entry.get("arguments") or shlex.split(entry["command"])
        directory = entry["directory"]
        output, dirs = entry.get("output"), []
        i = 0
        while i < len(args):
            arg = args[i]
            for flag in ("-iquote", "-isystem", "-idirafter", "-I"):
                if arg == flag and i + 1 < len(args):
                    dirs.append(args[i + 1])
                    i += 1
                    break
                if arg.startswith(flag) and arg != flag:
                    dirs.append(arg[len(flag):])
                    break
            if arg == "-o" and i + 1 < len(args):
                output = args[i + 1]
            i += 1
        if output is None:
            continue
        source = os.path.realpath(os.path.join(directory, entry["file"]))
        units.append((source, os.path.normpath(os.path.join(directory, output)), directory,
                      [os.path.normpath(os.path.join(directory, d)) for d in dirs]))
    return units


def resolve(path, spelling, quoted, dirs, opened, by_suffix):
    """The file an include of `path` opened, found as the compiler searches, among `opened`."""
    bases = ([os.path.dirname(path)] if quoted else []) + dirs
    for base in bases:
        candidate = os.path.realpath(os.path.join(base, spelling))
        if candidate in opened:
            return candidate
    # The compiler's own directories (the standard library, /usr/include).
    return by_suffix.get(spelling)


def check_unit(tree, report, source, dirs, opened_list):
    opened = set()
    for f in opened_list:
        opened.add(os.path.realpath(os.path.join(str(tree.build), f)))
    opened.add(source)
    by_suffix = {}
    for f in sorted(opened, key=len):
        parts = f.split(os.sep)
        for n in range(1, min(len(parts), 6)):
            by_suffix.setdefault("/".join(parts[-n:]), f)
    ours = sorted(f for f in opened if tree.is_ours(f))
    reached, explained_outside, macros = {source}, set(), []
    edges = {}
    for path in ours:
        folder = tree.layer(path)
        for number, spelling, quoted, operand in tree.directives(path):
            if spelling is None:
                macros.append((path, number, operand))
                continue
            target = resolve(path, spelling, quoted, dirs, opened, by_suffix)
            if target is None:
                target = tree.in_tree(path, spelling, quoted)
                if target is None:
                    continue
            layer = tree.layer(target)
            if tree.is_ours(target):
                edges.setdefault(path, []).append(target)
            else:
                explained_outside.add(layer)
            if not tree.table.sees(folder, layer):
                report.include(path, number, operand, None, layer)
    todo = [source]
    while todo:
        for target in edges.get(todo.pop(), []):
            if target not in reached:
                reached.add(target)
                todo.append(target)
    # What the compiler opened that no literal include of ours explains came through a macro:
    # our headers never reached, and outside libraries none of our includes named (the standard
    # library and the platform are left out, as the standard headers open the platform's).
    unexplained = [(f, tree.layer(f)) for f in ours if f not in reached]
    outside = {}
    for f in opened:
        if not tree.is_ours(f):
            layer = tree.layer(f)
            if layer not in EVERYWHERE and layer != PLATFORM and layer not in explained_outside:
                outside.setdefault(layer, f)
    unexplained += [(f, layer) for layer, f in sorted(outside.items())]
    for f, layer in unexplained:
        named = tree.shown(f)
        through = [m for m in macros if m[0] in reached or m[0] == f] or [(source, 1, "")]
        for path, number, operand in through:
            if not tree.table.sees(tree.layer(path), layer):
                report.include(path, number, operand or "nothing the check can read", named,
                               layer)


def check_build(tree, report, ninja):
    build = tree.build
    deps = ninja_deps(build, ninja) if (build / "build.ninja").exists() else make_deps(build)
    units = compile_units(build)
    compiled = set()
    for source, obj, _, dirs in units:
        if obj not in deps or not tree.is_ours(source):
            continue
        check_unit(tree, report, source, dirs, deps[obj])
        compiled.add(source)
        compiled.update(os.path.realpath(os.path.join(str(build), f)) for f in deps[obj])
    if not compiled:
        sys.exit(f"{build}: no object has a dependency record: build the tree first")
    # Files no object opened (headers nothing includes, sources of parts this build leaves out).
    check_text(tree, report, tree_sources(tree, compiled))


def backtrace_place(source_dir, graph, node):
    """(file, line) of a backtrace: the innermost call outside the tree's cmake/ helpers, so that
    an include folder put there by one is charged to the line that called it."""
    where = None
    while node is not None:
        n = graph["nodes"][node]
        file = os.path.join(source_dir, graph["files"][n["file"]])
        if where is None:
            where = (file, n.get("line", 0))
        if os.path.basename(os.path.dirname(file)) != "cmake":
            return file, n.get("line", 0)
        node = n.get("parent")
    return where


def read_links(build):
    """[(target name, source folder files, [(dependency name, its files, file, line)],
    [(include folder, file, line)])] from the CMake file API's codemodel, or None when the build
    has no reply."""
    replies = sorted(glob.glob(str(build / ".cmake/api/v1/reply/index-*.json")))
    if not replies:
        return None
    reply_dir = pathlib.Path(replies[-1]).parent
    index = json.loads(pathlib.Path(replies[-1]).read_text())
    model = None
    for response in index.get("objects", []):
        if response.get("kind") == "codemodel":
            model = json.loads((reply_dir / response["jsonFile"]).read_text())
    if model is None:
        return None
    source_dir = model["paths"]["source"]
    targets = {}
    for t in model["configurations"][0]["targets"]:
        data = json.loads((reply_dir / t["jsonFile"]).read_text())
        targets[t["id"]] = data
    links = []
    for data in targets.values():
        if data["type"] == "UTILITY":
            continue
        graph = data.get("backtraceGraph", {})
        files = [os.path.join(source_dir, s["path"]) for s in data.get("sources", [])
                 if not s.get("isGenerated")]
        if not files:
            files = [os.path.join(source_dir, data["paths"]["source"], "CMakeLists.txt")]
        out = []
        for dep in data.get("dependencies", []):
            other = targets.get(dep["id"])
            if other is None or other["type"] == "UTILITY":
                continue
            where, line = os.path.join(source_dir, data["paths"]["source"], "CMakeLists.txt"), 0
            node = dep.get("backtrace")
            if node is not None:
                n = graph["nodes"][node]
                where = os.path.join(source_dir, graph["files"][n["file"]])
                line = n.get("line", 0)
            other_files = [os.path.join(source_dir, s["path"]) for s in other.get("sources", [])
                           if not s.get("isGenerated")] or [
                os.path.join(source_dir, other["paths"]["source"], "CMakeLists.txt")]
            out.append((other["name"], other_files, where, line))
        includes = {}
        for group in data.get("compileGroups", []):
            for inc in group.get("includes", []):
                place = backtrace_place(source_dir, graph, inc.get("backtrace"))
                includes.setdefault(inc["path"], place or (files[0], 0))
        links.append((data["name"], files, out,
                      [(path, file, line) for path, (file, line) in includes.items()]))
    return links


def check_links(tree, report, links):
    """A target may link what its folder reaches: a link brings what the linked target links."""
    for name, files, deps, _ in links:
        folders = {tree.layer(os.path.realpath(f)) for f in files}
        for dep, dep_files, where, line in deps:
            layers = {tree.layer(os.path.realpath(f)) for f in dep_files} - {""}
            for folder in sorted(folders):
                reach = tree.table.reach(folder)
                if reach is None:
                    continue
                for layer in sorted(layers):
                    if layer not in reach:
                        report.link(tree.shown(os.path.realpath(where)), line, folder, dep, layer)


def shown_layers(tree, folder, cache):
    """The layers of the tree's files that an include folder shows (through the links of a
    build's reach folder too)."""
    if folder not in cache:
        layers = set()
        for here, dirs, files in os.walk(folder, followlinks=True):
            dirs[:] = [d for d in dirs if d != ".git" and not (
                os.path.realpath(here) == str(tree.root) and d.startswith("build")) and
                os.path.realpath(os.path.join(here, d)) != str(tree.build)]
            for f in files:
                path = os.path.realpath(os.path.join(here, f))
                if f.endswith(SOURCE_SUFFIXES) and path.startswith(str(tree.root) + os.sep):
                    layers.add(tree.table.folder(os.path.relpath(path, tree.root)))
        cache[folder] = layers - {""}
    return cache[folder]


def check_include_paths(tree, report, links):
    """A target's include path may show only what its folder reaches, as its links may: the
    compiler then refuses what the table does."""
    cache = {}
    for name, files, _, includes in links:
        folders = {tree.layer(os.path.realpath(f)) for f in files}
        for path, where, line in includes:
            for folder in sorted(folders):
                reach = tree.table.reach(folder)
                if reach is None:
                    continue
                beyond = sorted(shown_layers(tree, path, cache) - reach)
                if beyond:
                    shown = "the tree's root" if os.path.realpath(path) == str(tree.root) else (
                        tree.shown(path) if path.startswith(str(tree.root) + os.sep) else path)
                    report.reach(tree.shown(os.path.realpath(where)), line, folder, name, shown,
                                 beyond)


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", nargs="?", default=str(here.parent))
    parser.add_argument("--build", help="a configured and built build folder")
    parser.add_argument("--table", default=str(here / "layers.txt"))
    parser.add_argument("--ninja", default="ninja")
    args = parser.parse_args()
    root = pathlib.Path(args.root).resolve()
    build = pathlib.Path(args.build).resolve() if args.build else None
    tree = Tree(root, build, Table(pathlib.Path(args.table)))
    report = Report(tree)
    if build is None:
        check_text(tree, report, tree_sources(tree, set()))
        return report.emit()
    check_build(tree, report, args.ninja)
    links = read_links(build)
    if links is not None:
        check_links(tree, report, links)
        check_include_paths(tree, report, links)
    status = report.emit()
    if links is None and status == 0:
        print(f"{build}: no CMake file API reply, so the target links were not checked; "
              "configure once more (cmake the build folder) to write it")
        return LINKS_NOT_READ
    return status


if __name__ == "__main__":
    sys.exit(main())
