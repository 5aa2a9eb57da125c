#!/usr/bin/env python3
"""Each way round the module rules fails the build twice over: the compiler, given the real flags of
src/game/state/Player.cpp (from compile_commands.json), refuses the include, and the layer check
refuses it too. The file as it is passes both, so a refusal is the include's doing.

Usage: bypasses.py BUILD_DIR SRC_DIR CHECK_LAYERS_PY
"""
import concurrent.futures
import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

PROBED = "game/state/Player.cpp"

# name: the lines added to the end of the file, and what the check's message must quote.
BYPASSES = {
    "angle brackets": (["#include <ui/hud/Header.h>"], "includes <ui/hud/Header.h>"),
    "relative path": (['#include "../../ui/hud/MenuFrame.h"'], 'includes "../../ui/hud/MenuFrame.h" (src/ui/hud/MenuFrame.h)'),
    "through ..": (['#include "game/../ui/hud/Header.h"'], 'includes "game/../ui/hud/Header.h" (src/ui/hud/Header.h)'),
    "SQLite": (["#include <sqlite3.h>", "static const char* const probeVersion = sqlite3_libversion();"],
               "may not include sqlite's headers"),
    "SDL": (["#include <SDL2/SDL.h>", "static const auto probeInit = SDL_WasInit(0);"],
            "may not include sdl's headers"),
}


def compile_command(build: pathlib.Path):
    entries = json.loads((build / "compile_commands.json").read_text())
    for entry in entries:
        if entry["file"].endswith("/" + PROBED) and "/modules/" in entry["file"]:
            return entry
    sys.exit(f"bypasses: no compile command for {PROBED} under {build}/modules in compile_commands.json")


def syntax_check(entry, source: pathlib.Path):
    """Compiles `source` (a file beside the probed one) with the probed file's flags, syntax only."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD") or word == entry["file"]:
            continue
        command.append(word)
    command += ["-fsyntax-only", str(source)]
    return subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True, timeout=300)


def probe_compile(entry, name, lines):
    original = pathlib.Path(entry["file"])
    probe = original.parent / f".bypass-{os.getpid()}-{abs(hash(name))}.cpp"
    probe.write_text(original.read_text() + "\n" + "\n".join(lines) + "\n")
    try:
        return syntax_check(entry, probe)
    finally:
        probe.unlink()


def probe_check(check: str, src: pathlib.Path, modules: pathlib.Path, lines):
    with tempfile.TemporaryDirectory() as tmp:
        tree = pathlib.Path(tmp) / "src"
        shutil.copytree(src, tree)
        if lines:
            with open(tree / PROBED, "a") as file:
                file.write("\n" + "\n".join(lines) + "\n")
        return subprocess.run([sys.executable, check, "--modules", str(modules), str(tree)],
                              capture_output=True, text=True, timeout=300)


def main() -> int:
    build, src, check = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    entry = compile_command(build)
    modules = build / "modules.json"
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        compiled = {name: pool.submit(probe_compile, entry, name, lines) for name, (lines, _) in BYPASSES.items()}
        compiled[None] = pool.submit(probe_compile, entry, "as it is", [])
        checked = {name: pool.submit(probe_check, check, src, modules, lines) for name, (lines, _) in BYPASSES.items()}
        checked[None] = pool.submit(probe_check, check, src, modules, [])

        control = compiled.pop(None).result()
        if control.returncode != 0:
            failures.append(f"{PROBED} as it is does not compile with its own flags:\n{control.stderr}")
        control = checked.pop(None).result()
        if control.returncode != 0:
            failures.append(f"the layer check refuses the tree as it is:\n{control.stderr}")
        for name, (lines, quoted) in BYPASSES.items():
            result = compiled[name].result()
            if result.returncode == 0:
                failures.append(f"{name}: {PROBED} still compiles with {lines[0]}")
            else:
                print(f"bypasses: {name}: the compiler refuses it: "
                      f"{next((l for l in result.stderr.splitlines() if 'error' in l), '?')}")
            result = checked[name].result()
            if result.returncode != 1 or f"{PROBED}:" not in result.stderr or quoted not in result.stderr:
                failures.append(f"{name}: the layer check does not refuse {lines[0]} naming it "
                                f"(status {result.returncode}):\n{result.stderr}")
            else:
                print(f"bypasses: {name}: the layer check refuses it")
    for failure in failures:
        print("bypasses: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
