#!/usr/bin/env python3
"""The layer check on a tree of two modules, game below ui: every spelling of an include of ui from
the game fails, naming the file, the line, the include and the rule; commented-out includes, a
header beside the file and the tree without the include pass; a path out of src/ fails.

Usage: spellings.py CHECK_LAYERS_PY
"""
import json
import pathlib
import subprocess
import sys
import tempfile

TABLE = {"ui": {"folders": ["ui"], "sees": ["game"]}, "game": {"folders": ["game"]}}

# (the file's text, the line the fault is on) for each way of reaching ui/Bar.h from game/deep/Foo.cpp.
REFUSED = [
    ('#include "ui/Bar.h"\n', 1),
    ("#include <ui/Bar.h>\n", 1),
    ('#include "../../ui/Bar.h"\n', 1),
    ('#include "game/../ui/Bar.h"\n', 1),
    ('  %:  include_next "ui//Bar.h"\n', 1),
    ("#import <ui/./Bar.h>\n", 1),
    ("int x;\n#if __has_include(<ui/Bar.h>)\n#endif\n", 2),
    ('/* a comment */ #include \\\n  "ui/Bar.h"\n', 1),
]
ACCEPTED = [
    '// #include "ui/Bar.h"\n/* #include "ui/Bar.h"\n#include "ui/Bar.h" */\n',
    'const char* text = "// not a comment"; /* #include "ui/Bar.h" */\n#include "Beside.h"\n',
    '#include "game/Beside.h"\n#include <vector>\n',
]


def run(check, tree, table):
    return subprocess.run([sys.executable, check, "--modules", str(table), str(tree)], capture_output=True,
                          text=True, timeout=60)


def main() -> int:
    check = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tree, table = pathlib.Path(tmp) / "src", pathlib.Path(tmp) / "modules.json"
        (tree / "game/deep").mkdir(parents=True)
        (tree / "ui").mkdir()
        (tree / "ui/Bar.h").write_text("")
        (tree / "game/deep/Beside.h").write_text("")
        (tree / "game/Beside.h").write_text("")
        table.write_text(json.dumps(TABLE))
        probe = tree / "game/deep/Foo.cpp"
        for text, line in REFUSED:
            probe.write_text(text)
            result = run(check, tree, table)
            expected = f"game/deep/Foo.cpp:{line}: includes "
            if result.returncode != 1 or expected not in result.stderr or \
                    "game may include only game, not ui" not in result.stderr:
                failures.append(f"not refused as it should be: {text!r} (status {result.returncode}): {result.stderr}")
        for text in ACCEPTED:
            probe.write_text(text)
            result = run(check, tree, table)
            if result.returncode != 0:
                failures.append(f"refused, though allowed: {text!r}: {result.stderr}")
        probe.write_text('#include "../../../Bar.h"\n')
        result = run(check, tree, table)
        if result.returncode != 1 or "reaches out of src/" not in result.stderr:
            failures.append(f"a path out of src/ is not refused: {result.stderr}")
        probe.write_text("#include HEADER\n")
        result = run(check, tree, table)
        if result.returncode != 1 or "a computed include" not in result.stderr:
            failures.append(f"a computed include is not refused: {result.stderr}")
        (tree / "stray").mkdir()
        (tree / "stray/Lost.h").write_text("")
        probe.write_text("")
        result = run(check, tree, table)
        if result.returncode != 1 or "stray/Lost.h: its folder is in no module" not in result.stderr:
            failures.append(f"a file in no module is not refused: {result.stderr}")
    for failure in failures:
        print("spellings: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
