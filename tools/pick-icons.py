#!/usr/bin/env python3
"""pick-icons.py MANIFEST PACKAGE_DIR OUT: the game's own icon file.

Keeps, from the pinned art package's icons.json, only the icons the sprite manifest names, in the
same JSON form (so the renderer reads either), with the package's credits and licence under "info".
A manifest icon the package lacks fails the build, naming the sprite and the nearest names.
Standard library only.
"""
import difflib
import json
import os
import sys


def fail(message):
    print("pick-icons: " + message, file=sys.stderr)
    sys.exit(1)


def read_json(path, remedy):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}; {remedy}")
    except ValueError as e:
        fail(f"{path} is not valid JSON: {e}")


def main(argv):
    if len(argv) != 4:
        fail("usage: pick-icons.py MANIFEST PACKAGE_DIR OUT")
    manifest_path, package_dir, out_path = argv[1:]
    setup = "tools/setup.sh unpacks the art package"
    package = read_json(os.path.join(package_dir, "icons.json"), setup)
    info = read_json(os.path.join(package_dir, "info.json"), setup)
    sprites = read_json(manifest_path, "it is part of the source tree").get("sprites", {})

    icons = package.get("icons", {})
    aliases = package.get("aliases", {})
    picked = {}
    for path, entry in sorted(sprites.items()):
        name = entry.get("icon", "")
        source = name
        # An alias draws its parent's picture (the package's few aliases only rename).
        while source not in icons and source in aliases:
            source = aliases[source].get("parent", "")
        if source not in icons:
            near = difflib.get_close_matches(name, list(icons), n=3)
            fail(f'{manifest_path}: "{path}" names the icon "{name}", which '
                 f'{info.get("name", "the art package")} lacks'
                 + (f" (nearest: {', '.join(near)})" if near else ""))
        picked[name] = icons[source]

    out = {
        "prefix": package.get("prefix", ""),
        "info": info,
        "width": package.get("width", 512),
        "height": package.get("height", 512),
        "icons": picked,
    }
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv)
