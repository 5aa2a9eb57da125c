#!/usr/bin/env python3
"""Cuts a rectangle out of an X window dump (XWD, as Xvfb -fbdir keeps its screen) into a PNG.

usage: xwd-to-png.py SCREEN.xwd X Y WIDTH HEIGHT OUT.png

Only what Xvfb writes is read: a ZPixmap of 24 or 32 bits a pixel in a true-colour visual. No
image library is needed (the PNG is written with zlib), so it runs wherever Python does.
"""
import struct
import sys
import zlib


def read_screen(path):
    with open(path, "rb") as f:
        data = f.read()
    for order in (">", "<"):
        fields = struct.unpack(order + "25I", data[:100])
        if fields[1] == 7:  # the format version every XWD file has
            break
    else:
        raise SystemExit(f"xwd-to-png: {path} is not an X window dump")
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit(f"xwd-to-png: {path}: only 24 or 32-bit ZPixmap dumps are read")
    pixels = header_size + ncolors * 12
    return data[pixels:], width, height, byte_order, bits_per_pixel // 8, bytes_per_line, masks


def shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__.strip().splitlines()[2])
    path, x, y, w, h, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    pixels, width, height, byte_order, size, stride, masks = read_screen(path)
    if x < 0 or y < 0 or x + w > width or y + h > height:
        raise SystemExit(f"xwd-to-png: {w}x{h}+{x}+{y} is not inside the {width}x{height} screen")
    endian = "little" if byte_order == 0 else "big"
    shifts = [shift_of(m) for m in masks]
    rows = bytearray()
    for row in range(y, y + h):
        rows.append(0)  # no filter
        start = row * stride + x * size
        for i in range(start, start + w * size, size):
            value = int.from_bytes(pixels[i:i + size], endian)
            rows += bytes((value & m) >> s for m, s in zip(masks, shifts))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
