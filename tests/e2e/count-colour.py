#!/usr/bin/env python3
"""Counts the pixels of a rectangle of Xvfb's screen dump that lie within a distance of a colour.

usage: count-colour.py SCREEN.xwd X Y WIDTH HEIGHT R G B [TOLERANCE]
"""
import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("xwd", os.path.join(here, "..", "..", "tools", "xwd-to-png.py"))
xwd = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xwd)


def main():
    if len(sys.argv) not in (9, 10):
        raise SystemExit(__doc__.strip().splitlines()[2])
    path = sys.argv[1]
    x, y, w, h, r, g, b = map(int, sys.argv[2:9])
    tolerance = int(sys.argv[9]) if len(sys.argv) == 10 else 24
    pixels, width, height, byte_order, size, stride, masks = xwd.read_screen(path)
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    endian = "little" if byte_order == 0 else "big"
    shifts = [xwd.shift_of(m) for m in masks]
    count = 0
    for row in range(y0, y1):
        start = row * stride
        for col in range(x0, x1):
            i = start + col * size
            value = int.from_bytes(pixels[i:i + size], endian)
            pr, pg, pb = ((value & m) >> s for m, s in zip(masks, shifts))
            if abs(pr - r) <= tolerance and abs(pg - g) <= tolerance and abs(pb - b) <= tolerance:
                count += 1
    print(count)


if __name__ == "__main__":
    main()
