#!/usr/bin/env python3
"""Packs the asset folder into the page's data file and writes the page's loader with the table of
that file and the byte counts the loading bar needs.

    pack.py ASSET_DIR WASM_FILE DATA_OUT BOOT_IN BOOT_OUT

The data file is the asset files end to end, in name order, so a build is byte-for-byte the same
from the same assets. BOOT_IN holds one @SITE@, replaced by
{"wasm": bytes, "data": bytes, "files": [["/assets/NAME", start, end], ...]}.
"""
import json
import os
import sys


def main(argv):
    if len(argv) != 6:
        sys.exit("usage: pack.py ASSET_DIR WASM_FILE DATA_OUT BOOT_IN BOOT_OUT")
    assets, wasm, data_out, boot_in, boot_out = argv[1:]
    names = []
    for folder, _, files in os.walk(assets):
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), assets).replace(os.sep, "/"))
    names.sort()
    if not names:
        sys.exit(f"pack: {assets} holds no files; build the assets first (cmake --build --preset web)")
    table = []
    offset = 0
    with open(data_out + ".part", "wb") as out:
        for name in names:
            with open(os.path.join(assets, name), "rb") as f:
                body = f.read()
            out.write(body)
            table.append(["/assets/" + name, offset, offset + len(body)])
            offset += len(body)
    os.replace(data_out + ".part", data_out)

    site = {"wasm": os.path.getsize(wasm), "data": offset, "files": table}
    with open(boot_in, encoding="utf-8") as f:
        text = f.read()
    if text.count("@SITE@") != 1:
        sys.exit(f"pack: {boot_in} must hold @SITE@ exactly once")
    with open(boot_out, "w", encoding="utf-8") as f:
        f.write(text.replace("@SITE@", json.dumps(site, separators=(",", ":"))))


if __name__ == "__main__":
    main(sys.argv)
