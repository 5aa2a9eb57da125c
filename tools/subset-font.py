#!/usr/bin/env python3
"""subset-font.py FONT OUT OUT_TEXT SOURCE...: the game's font, cut to what it can show.

The characters kept: printable ASCII (digits, the record dates, anything a number or a name can
become) and every other character written in the sources given: the C++ files (the text tables,
the catalogs, the driver's and the renderer's own texts) and the scene file. A source is scanned
whole, comments too: a few glyphs too many cost little, a missing one shows as a gap. Escapes in
the C++ texts (\\uXXXX, \\xNN... runs of UTF-8) are decoded.

The cut is made by fonttools' subsetter (what `pyftsubset` runs), keeping hinting so the text looks
as it does in the full font. The cut font is renamed: NanumGothic's licence (SIL OFL 1.1) reserves
its name for the unmodified font. Its copyright and licence records stay in the font. The
characters kept are also written to OUT_TEXT, one line, for the record.

Needs Debian's python3 with the fonttools package (tools/setup.sh installs it).
"""
import os
import re
import sys

FAMILY = "Deepdeck Text"
POSTSCRIPT = "DeepdeckText-Regular"

ESCAPES = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})|((?:\\x[0-9a-fA-F]{2})+)")


def fail(message):
    print("subset-font: " + message, file=sys.stderr)
    sys.exit(1)


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError) as e:
            fail(f"cannot read {path}: {e}")
        chars.update(c for c in text if ord(c) > 0x7E)
        for match in ESCAPES.finditer(text):
            if match.group(1) or match.group(2):
                chars.add(chr(int(match.group(1) or match.group(2), 16)))
            else:
                raw = bytes(int(h, 16) for h in match.group(3).split("\\x")[1:])
                chars.update(c for c in raw.decode("utf-8", errors="ignore") if ord(c) > 0x7E)
    # Layout characters are not drawn as glyphs.
    return sorted(c for c in chars if c not in "\n\r\t\ufeff")


def rename(font):
    names = font["name"]
    for record in names.names:
        if record.nameID in (1, 16, 21):
            record.string = FAMILY
        elif record.nameID in (2, 17, 22):
            record.string = "Regular"
        elif record.nameID == 4:
            record.string = FAMILY + " Regular"
        elif record.nameID == 6:
            record.string = POSTSCRIPT
        elif record.nameID in (3, 18):
            record.string = FAMILY + " Regular; cut for Deepdeck from a font by NAVER"


def main(argv):
    if len(argv) < 6:
        fail("usage: subset-font.py FONT OUT OUT_TEXT SOURCE...")
    font_path, out_path, text_path = argv[1:4]
    sources = argv[4:]
    try:
        from fontTools import subset
    except ImportError:
        fail(f"{sys.executable} has no fonttools: install the Debian package fonttools (tools/setup.sh)")
    if not os.path.isfile(font_path):
        fail(f"{font_path} is missing: install the Debian package fonts-nanum (tools/setup.sh)")

    chars = characters(sources)
    options = subset.Options()
    options.name_IDs = ["*"]  # the copyright and licence records travel with the font
    options.name_languages = ["*"]
    options.notdef_outline = True  # a character that slipped through shows as a box, not nothing
    options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5"]  # the hinting editor's sources
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(chars))
    subsetter.subset(font)
    rename(font)
    # NanumGothic's fsType (8, editable embedding) forbids installing the font from a document it
    # came in, a mistake of the original that Debian's copy cannot mend without renaming the font.
    # This cut is renamed, as the SIL OFL 1.1 asks of a modified font, and the licence lets it be
    # installed and used freely: 0, installable.
    font["OS/2"].fsType = 0
    font.recalcTimestamp = False  # the same sources give the same file
    cmap = font.getBestCmap()
    lost = [c for c in chars if ord(c) not in cmap]
    if lost:
        print("subset-font: the font has no glyph for " + " ".join(f"U+{ord(c):04X}" for c in lost),
              file=sys.stderr)
    tmp = out_path + ".tmp"
    subset.save_font(font, tmp, options)
    os.replace(tmp, out_path)
    with open(text_path, "w", encoding="utf-8") as f:
        f.write("".join(chars) + "\n")


if __name__ == "__main__":
    main(sys.argv)
