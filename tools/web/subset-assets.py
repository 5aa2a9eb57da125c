#!/usr/bin/env python3
"""Makes the web build's small copies of the font and the icon set: the glyphs and icons the game
can show, and nothing else (the full font is 4.5 MB, the full icon set 6 MB).

  subset-assets.py SOURCE_DIR FONT ICONS_JSON OUT_DIR

Keeps every character written in the sources and assets (so every text of the table in both
languages), printable ASCII, and every icon whose name appears as a quoted string there."""
import json
import pathlib
import re
import subprocess
import sys

source, font, icons, out = (pathlib.Path(a) for a in sys.argv[1:5])
texts = []
for pattern in ("src/**/*.cpp", "src/**/*.h", "assets/**/*.json"):
    texts += [p.read_text(encoding="utf-8") for p in source.glob(pattern)]
everything = "".join(texts)

chars = {chr(c) for c in range(0x20, 0x7F)} | {c for c in everything if ord(c) > 0x7F}
(out / "font").mkdir(parents=True, exist_ok=True)
(out / "icons").mkdir(parents=True, exist_ok=True)
unicodes = ",".join("U+%04X" % ord(c) for c in sorted(chars))
subprocess.run(["pyftsubset", str(font), "--unicodes=" + unicodes, "--output-file=" + str(out / "font" / font.name),
                "--layout-features=*", "--no-hinting"], check=True)

quoted = set(re.findall(r'"([a-z0-9][a-z0-9-]*)"', everything))
doc = json.loads(icons.read_text(encoding="utf-8"))
kept = {name: entry for name, entry in doc["icons"].items() if name in quoted}
if not kept:
    sys.exit("subset-assets: no icon of " + str(icons) + " is named in the sources; is it the right set?")
small = {k: v for k, v in doc.items() if k not in ("icons", "aliases")}
small["icons"] = kept
(out / "icons" / "icons.json").write_text(json.dumps(small, separators=(",", ":")), encoding="utf-8")
print("subset-assets: %d characters, %d of %d icons" % (len(chars), len(kept), len(doc["icons"])))
