#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a layer it may not see.

Every include path is rooted at src/, so CMake alone cannot stop an #include pointing up the
layers: this scan does, at build time. A folder's layer is its longest entry in LAYERS; a quoted
include is allowed when its own layer is in the includer's list. A new folder joins the table.

Usage: check-layers.py SRC_DIR [STAMP_FILE]
"""
import pathlib
import re
import sys

# layer: the layers its files may include (itself always). The engine knows no backend and no game;
# each backend sees the engine only; the game sees the engine alone; the sounds, the screens and
# the ad offer sit on the game; app, the composition root, sees everything.
LAYERS = {
    "platform": [],
    "backends/headless": ["platform"],
    "backends/local": ["platform"],
    # The SQLite store keeps its read cache in the memory store.
    "backends/sqlite": ["platform", "backends/headless"],
    "backends/sdl": ["platform"],
    # What only the browser needs: its file system, language and page.
    "backends/web": ["platform"],
    # The rules of a run, shared by the game and the simulator: no scene, no sound, no store backend.
    "game/rules": ["platform"],
    "game": ["platform", "game/rules"],
    # The sounds play what the game asks for by name (game/sound), so they sit on the game.
    "audio": ["platform", "game", "game/rules"],
    "ui": ["platform", "audio", "game", "game/rules"],
    "ads": ["platform", "audio", "game", "game/rules"],
    "app": ["platform", "backends/headless", "backends/local", "backends/sqlite", "backends/sdl",
            "backends/web", "audio", "game", "game/rules", "ui", "ads"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative: str):
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main() -> int:
    if len(sys.argv) < 2:
        print("usage: check-layers.py SRC_DIR [STAMP_FILE]", file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    faults = []
    checked = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        mine = layer_of(relative)
        if mine is None:
            faults.append(f"{relative}: its folder is in no layer; add it to LAYERS in tools/check-layers.py")
            continue
        checked += 1
        allowed = {mine, *LAYERS[mine]}
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            theirs = layer_of(target)
            if theirs is None:
                # A header beside the file (no folder), or outside src/: not a layer's.
                if "/" in target and (src / target).exists():
                    faults.append(f"{relative}:{number}: includes \"{target}\", which is in no layer")
                continue
            if theirs not in allowed:
                faults.append(
                    f"{relative}:{number}: includes \"{target}\": {mine} may include only "
                    f"{', '.join(sorted(allowed))}, not {theirs}. Raise an event the higher layer "
                    f"subscribes to instead (see platform/Event.h)")
    if checked == 0:
        print(f"layers: no sources under {src}", file=sys.stderr)
        return 1
    if faults:
        print("layers: a lower layer includes a higher one:", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        pathlib.Path(sys.argv[2]).write_text(f"{checked} files\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
