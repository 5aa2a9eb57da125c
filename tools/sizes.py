#!/usr/bin/env python3
"""sizes.py BUILD_DIR [--check DOC]: the sizes of what the game ships, measured.

Prints one line a figure, "NAME: N bytes (about X)": the asset folder beside the program and each
of its files, the art package's icon set and the font before the build cut them, the Debian package
(a release build only: cpack makes it in a temporary folder) and the web download, gzipped (only
where build/web exists, made by `make web`).

With --check DOC, compares every figure it measured with the line of the same name in DOC (the
docs quote the output under the command) and exits 1 naming each figure that is missing or off by
more than 5 %: small changes (a text, a node) leave the docs right, a stale figure fails the test
that runs this (docs.sizes_match).
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
TOLERANCE = 0.05


def fail(message):
    print("sizes: " + message, file=sys.stderr)
    sys.exit(2)


def cache_value(build_dir, name):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def size(path):
    try:
        return os.stat(path).st_size
    except OSError as e:
        fail(f"cannot measure {path}: {e.strerror}")


def gzipped(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=9, mtime=0))


def deb_size(build_dir):
    config = os.path.join(build_dir, "CPackConfig.cmake")
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", out],
                             capture_output=True, text=True)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        if run.returncode != 0 or not debs:
            fail("cpack made no package: " + (run.stderr or run.stdout).strip())
        return size(os.path.join(out, debs[0]))


def measure(build_dir):
    figures = []
    assets = os.path.join(build_dir, "assets")
    if not os.path.isdir(assets):
        fail(f"{assets} is missing: build first (make play, make test)")
    files = sorted(f for f in os.listdir(assets) if os.path.isfile(os.path.join(assets, f)))
    figures.append(("the asset folder", sum(size(os.path.join(assets, f)) for f in files)))
    for f in files:
        figures.append((f, size(os.path.join(assets, f))))
    icons = cache_value(build_dir, "DEEPDECK_ICONS_DIR") or os.path.join(SOURCE, "build/vendor/game-icons")
    figures.append(("the art package's icons.json", size(os.path.join(icons, "icons.json"))))
    font = cache_value(build_dir, "DEEPDECK_FONT_SOURCE")
    if font:
        figures.append(("the font before the cut", size(font)))
    if cache_value(build_dir, "CMAKE_BUILD_TYPE") == "Release" and \
            os.path.exists(os.path.join(build_dir, "CPackConfig.cmake")):
        figures.append(("the .deb", deb_size(build_dir)))
    web = os.path.join(SOURCE, "build", "web")
    if os.path.isdir(web):
        parts = {"deepdeck-web.wasm": 0, "deepdeck-web.data": 0, "JavaScript": 0, "the rest": 0}
        for root, _, names in os.walk(web):
            for name in names:
                n = gzipped(os.path.join(root, name))
                key = name if name in parts else "JavaScript" if name.endswith(".js") else "the rest"
                parts[key] += n
        figures.append(("the web download, gzipped", sum(parts.values())))
        for key, n in parts.items():
            figures.append((key + ", gzipped", n))
    return figures


def about(n):
    if n >= 1000 * 1000:
        return f"{n / 1e6:.2f} MB"
    return f"{n / 1e3:.0f} KB" if n >= 10 * 1000 else f"{n / 1e3:.1f} KB"


def check(figures, doc_path):
    try:
        with open(doc_path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        fail(f"cannot read {doc_path}: {e.strerror}")
    stated = {}
    for match in re.finditer(r"^\s*(.+?): ([\d,]+) bytes", text, re.M):
        stated[match.group(1)] = int(match.group(2).replace(",", ""))
    faults = []
    for name, n in figures:
        if name not in stated:
            faults.append(f"{doc_path} states no figure for \"{name}\" ({n:,} bytes measured)")
        elif abs(stated[name] - n) > TOLERANCE * n:
            faults.append(f"{doc_path} states {name}: {stated[name]:,} bytes; measured {n:,} bytes")
    for fault in faults:
        print("sizes: " + fault, file=sys.stderr)
    if faults:
        print("sizes: run python3 tools/sizes.py build/release and put its lines in " + doc_path, file=sys.stderr)
        return 1
    print(f"sizes: the {len(figures)} figures of {doc_path} are within {TOLERANCE:.0%} of the measured ones")
    return 0


def main(argv):
    args = argv[1:]
    doc = None
    if "--check" in args:
        i = args.index("--check")
        if i + 1 >= len(args):
            fail("--check needs the document to compare with")
        doc = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        fail("usage: sizes.py BUILD_DIR [--check DOC]")
    figures = measure(args[0])
    if doc:
        return check(figures, doc)
    for name, n in figures:
        indent = "  " if name in os.listdir(os.path.join(args[0], "assets")) or name.endswith(", gzipped") \
            and not name.startswith("the web") else ""
        print(f"{indent}{name}: {n:,} bytes ({about(n)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
