#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prints the first picture of an .ico file as the window's icon property holds it:
one AARRGGBB word per pixel, top row first, transparent pixels as 00000000.

Usage: ico_pixels.py FILE.ico
Reads the 4-, 8-, 24- and 32-bit pictures with an AND mask that icon files hold.
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count < 1:
        raise SystemExit("not an icon file")
    _, _, _, _, _, _, _, offset = struct.unpack_from("<BBBBHHII", data, 6)
    size, width, height2, _, bits = struct.unpack_from("<IiiHH", data, offset)
    height = height2 // 2
    colours = struct.unpack_from("<I", data, offset + 32)[0] or (1 << bits if bits <= 8 else 0)
    at = offset + size
    palette = [struct.unpack_from("<BBBB", data, at + 4 * i) for i in range(colours)]
    at += 4 * colours
    stride = ((width * bits + 31) // 32) * 4
    mask_stride = ((width + 31) // 32) * 4
    mask_at = at + stride * height
    words = []
    for y in range(height - 1, -1, -1):
        row = at + stride * y
        mask_row = mask_at + mask_stride * y
        for x in range(width):
            transparent = data[mask_row + x // 8] >> (7 - x % 8) & 1
            if bits == 32:
                b, g, r, a = data[row + 4 * x:row + 4 * x + 4]
            elif bits == 24:
                b, g, r = data[row + 3 * x:row + 3 * x + 3]
                a = 255
            else:
                per_byte = 8 // bits
                byte = data[row + x // per_byte]
                shift = (per_byte - 1 - x % per_byte) * bits
                b, g, r, _ = palette[(byte >> shift) & ((1 << bits) - 1)]
                a = 255
            if transparent or a == 0:
                words.append("00000000")
            else:
                words.append(f"{a:02x}{r:02x}{g:02x}{b:02x}")
    print(" ".join(words))


main()
