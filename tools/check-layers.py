#!/usr/bin/env python3
"""Fails when a file under src/ includes a header its module may not use.

The table is cmake/Modules.cmake, as the build writes it (<build>/modules.json): each module's
folders and single files under src/, the modules it sees (what it uses, and what those see) and the
system libraries it may include. A file belongs to the module with the longest folder or file entry
holding it. Every include form counts: quoted and angled, #include_next and #import, __has_include,
a `%:` for the `#`, continued lines. A quoted path is taken first beside the file, then from src/,
as the compiler does, and normalised, so "../../ui/hud/Header.h" and "game/../ui/hud/Header.h" are
ui/hud/Header.h. <SDL...> and <sqlite3.h> are refused outside the modules whose SYSTEM grants them.

The include roots the build makes per module refuse the same includes at compile time; this check
names the rule broken, and covers what no compiler on this platform sees (the web-only files).

Usage: check-layers.py --modules MODULES_JSON SRC_DIR [STAMP_FILE]
       check-layers.py --folder-cycles SRC_DIR
The second form prints each pair of folders (two levels under src/, such as game/battle) that
include each other, and the groups of folders tied in a cycle, and ends with their number.
"""
import json
import pathlib
import posixpath
import re
import sys

REMEDY = ("Raise an event the higher module subscribes to (platform/Event.h), or, if the dependency "
          "is meant, add it to the module's USES in cmake/Modules.cmake")

# A directive after the line's comments are gone; the `#` may be spelt `%:`.
DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*(include_next|include|import)\b\s*(.*)$')
HAS_INCLUDE = re.compile(r'__has_include(?:_next)?\s*\(\s*(<[^>]*>|"[^"]*")\s*\)')
SYSTEM_LIBRARIES = {
    "sdl": re.compile(r'^SDL[^/]*(/|$)|^SDL[^/]*\.h$'),
    "sqlite": re.compile(r'(^|/)sqlite3(ext)?\.h$'),
}


def logical_lines(text: str):
    """The file's lines with comments blanked and continued lines joined; each with its first number."""
    out = []
    pending, pending_number = "", 0
    in_block = False
    for number, raw in enumerate(text.splitlines(), 1):
        line, i, kept = raw, 0, []
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    continue
                in_block, i = False, end + 2
                kept.append(" ")
                continue
            ch = line[i]
            if ch == '"' or ch == "'":
                # Copy the literal whole, so a "//" or "/*" inside it is not a comment.
                end = i + 1
                while end < len(line) and line[end] != ch:
                    end += 2 if line[end] == "\\" else 1
                kept.append(line[i:end + 1])
                i = end + 1
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block, i = True, i + 2
                continue
            kept.append(ch)
            i += 1
        line = "".join(kept)
        if not pending:
            pending_number = number
        if line.endswith("\\"):
            pending += line[:-1]
            continue
        out.append((pending_number, pending + line))
        pending = ""
    if pending:
        out.append((pending_number, pending))
    return out


def includes(text: str):
    """(line number, spelling, is_quoted, path) for every include in the text; path None when computed."""
    found = []
    for number, line in logical_lines(text):
        match = DIRECTIVE.match(line)
        if match:
            rest = match.group(2).strip()
            if rest.startswith('"') and rest.find('"', 1) > 0:
                found.append((number, rest[:rest.find('"', 1) + 1], True, rest[1:rest.find('"', 1)]))
            elif rest.startswith("<") and ">" in rest:
                found.append((number, rest[:rest.find(">") + 1], False, rest[1:rest.find(">")]))
            else:
                found.append((number, rest, False, None))
            continue
        for spelled in HAS_INCLUDE.findall(line):
            found.append((number, spelled, spelled.startswith('"'), spelled[1:-1]))
    return found


class Table:
    def __init__(self, modules: dict):
        self.modules = modules
        self.entries = []  # (path under src/, is a folder, module)
        for name, module in modules.items():
            for folder in module.get("folders", []):
                self.entries.append((folder.strip("/"), True, name))
            for file in module.get("files", []):
                self.entries.append((file.strip("/"), False, name))

    def owner(self, relative: str):
        best = None
        for entry, is_folder, name in self.entries:
            if relative == entry or (is_folder and relative.startswith(entry + "/")):
                if best is None or len(entry) > len(best[0]):
                    best = (entry, name)
        return best[1] if best else None

    def sees(self, name: str):
        return {name, *self.modules[name].get("sees", [])}

    def grants(self, name: str):
        return set(self.modules[name].get("system", []))


def resolve(src: pathlib.Path, includer: str, quoted: bool, path: str):
    """The include's path under src/, normalised, as the compiler would find it; None when it names
    nothing under src/ (a system or generated header); "" when it reaches out of src/."""
    candidates = []
    if quoted:
        candidates.append(posixpath.join(posixpath.dirname(includer), path))
    candidates.append(path)
    lexical = []
    for candidate in candidates:
        if candidate.startswith("/"):
            continue
        normal = posixpath.normpath(candidate)
        if normal == ".." or normal.startswith("../"):
            return ""
        lexical.append(normal)
        if (src / normal).is_file():
            return normal
    # Not there (yet): still judge a path that names a module's folder.
    return lexical[-1] if lexical and "/" in lexical[-1] else None


def check(src: pathlib.Path, table: Table):
    faults, checked = [], 0
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        relative = file.relative_to(src).as_posix()
        mine = table.owner(relative)
        if mine is None:
            faults.append(f"{relative}: its folder is in no module; add it to a module's FOLDERS in cmake/Modules.cmake")
            continue
        checked += 1
        allowed = table.sees(mine)
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, spelled, quoted, path in includes(text):
            where = f"{relative}:{number}: includes {spelled}"
            if path is None:
                faults.append(f"{where}, a computed include, which cannot be checked; name the header")
                continue
            for library, pattern in SYSTEM_LIBRARIES.items():
                if pattern.search(path) and library not in table.grants(mine):
                    faults.append(f"{where}: {mine} may not include {library}'s headers; only a module whose "
                                  f"SYSTEM grants {library} in cmake/Modules.cmake does (its backend, the front ends). "
                                  f"Reach it through a platform interface")
            target = resolve(src, relative, quoted, path)
            if target is None:
                continue
            if target == "":
                faults.append(f"{where}, which reaches out of src/")
                continue
            theirs = table.owner(target)
            shown = "" if target == path else f" (src/{target})"
            if theirs is None:
                if (src / target).exists():
                    faults.append(f"{where}{shown}, which is in no module")
                continue
            if theirs not in allowed:
                faults.append(f"{where}{shown}: {mine} may include only {', '.join(sorted(allowed))}, "
                              f"not {theirs}. {REMEDY}")
    return faults, checked


def folder_of(relative: str) -> str:
    parts = relative.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def folder_cycles(src: pathlib.Path) -> int:
    edges = {}
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        relative = file.relative_to(src).as_posix()
        mine = folder_of(relative)
        for _, _, quoted, path in includes(file.read_text(encoding="utf-8", errors="replace")):
            target = resolve(src, relative, quoted, path) if path else None
            if target and (src / target).is_file() and folder_of(target) != mine:
                edges.setdefault(mine, set()).add(folder_of(target))
    pairs = sorted({tuple(sorted((a, b))) for a, targets in edges.items() for b in targets
                    if a in edges.get(b, set())})
    for a, b in pairs:
        print(f"{a} <-> {b}")
    # Strongly connected groups (Tarjan), for cycles longer than a pair.
    index, low, stack, on, groups = {}, {}, [], set(), []
    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))
    for v in sorted(edges):
        if v not in index:
            visit(v)
    for group in sorted(groups):
        print("cycle: " + " -> ".join(group))
    print(f"{len(pairs)} pairs of folders include each other; {len(groups)} groups of folders in a cycle")
    return len(pairs) + len(groups)


def main(argv) -> int:
    args = list(argv[1:])
    if len(args) == 2 and args[0] == "--folder-cycles":
        folder_cycles(pathlib.Path(args[1]))
        return 0
    if len(args) < 3 or args[0] != "--modules":
        print("usage: check-layers.py --modules MODULES_JSON SRC_DIR [STAMP_FILE]", file=sys.stderr)
        return 2
    try:
        table = Table(json.loads(pathlib.Path(args[1]).read_text(encoding="utf-8")))
    except (OSError, ValueError) as error:
        print(f"layers: cannot read the module table {args[1]}: {error}; configure the build again "
              f"(cmake writes it from cmake/Modules.cmake)", file=sys.stderr)
        return 2
    src = pathlib.Path(args[2])
    faults, checked = check(src, table)
    if checked == 0 and not faults:
        print(f"layers: no sources under {src}", file=sys.stderr)
        return 1
    if faults:
        print("layers: an include its module may not use:", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    if len(args) > 3:
        pathlib.Path(args[3]).write_text(f"{checked} files\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
