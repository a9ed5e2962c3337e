#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes windows/res/corvale.ico: the program's own 16 x 16, 16-colour icon.

The picture is a small popup window: a dark frame, a blue caption bar with a
white close box, and a white page with a few grey lines of text. It is drawn
from the character map below, one character per pixel, so the icon can be
changed by editing the map and running this script again.

Usage: make_icon.py [OUTPUT] [--caption green|red]
The caption option draws the same picture with a green or red caption bar:
icons for tests that must tell a page's own icon from the program's.
"""
import os
import struct
import sys

# The standard 16-colour palette, as (blue, green, red, reserved) quads.
PALETTE = [
    (0x00, 0x00, 0x00, 0),  # 0 black
    (0x00, 0x00, 0x80, 0),  # 1 dark red
    (0x00, 0x80, 0x00, 0),  # 2 dark green
    (0x00, 0x80, 0x80, 0),  # 3 olive
    (0x80, 0x00, 0x00, 0),  # 4 navy
    (0x80, 0x00, 0x80, 0),  # 5 purple
    (0x80, 0x80, 0x00, 0),  # 6 teal
    (0xC0, 0xC0, 0xC0, 0),  # 7 silver
    (0x80, 0x80, 0x80, 0),  # 8 grey
    (0x00, 0x00, 0xFF, 0),  # 9 red
    (0x00, 0xFF, 0x00, 0),  # 10 green
    (0x00, 0xFF, 0xFF, 0),  # 11 yellow
    (0xFF, 0x00, 0x00, 0),  # 12 blue
    (0xFF, 0x00, 0xFF, 0),  # 13 magenta
    (0xFF, 0xFF, 0x00, 0),  # 14 cyan
    (0xFF, 0xFF, 0xFF, 0),  # 15 white
]

# One character per pixel, top row first. "." is transparent.
COLOURS = {"k": 0, "n": 4, "b": 12, "g": 8, "s": 7, "w": 15, "y": 11}
# Dark and light caption colours ("n" and "b" above) of the variants.
CAPTIONS = {"blue": (4, 12), "green": (2, 10), "red": (1, 9)}
PICTURE = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knnnnnnnnnnwwk.",
    ".knbbbbbbbbbwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwggggggggwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwggggggwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwgggggggggwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwggggwwyyyywk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

SIZE = 16


def pixel_rows():
    if len(PICTURE) != SIZE or any(len(row) != SIZE for row in PICTURE):
        raise SystemExit("the picture must be 16 x 16")
    return PICTURE


def colour_bitmap(rows, colours):
    """4 bits per pixel, rows bottom-up, each row 8 bytes (already 32-bit aligned)."""
    data = bytearray()
    for row in reversed(rows):
        for x in range(0, SIZE, 2):
            high = colours.get(row[x], 0)
            low = colours.get(row[x + 1], 0)
            data.append((high << 4) | low)
    return bytes(data)


def mask_bitmap(rows):
    """1 bit per pixel, set where transparent; rows bottom-up, padded to 4 bytes."""
    data = bytearray()
    for row in reversed(rows):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] == "." else 0)
        data += struct.pack(">H", bits) + b"\0\0"
    return bytes(data)


def icon_file(caption):
    rows = pixel_rows()
    palette_indices = dict(COLOURS)
    palette_indices["n"], palette_indices["b"] = CAPTIONS[caption]
    colours = colour_bitmap(rows, palette_indices)
    mask = mask_bitmap(rows)
    palette = b"".join(bytes(quad) for quad in PALETTE)
    # BITMAPINFOHEADER: the height counts both the colour and the mask bitmap.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(colours) + len(mask), 0, 0, 16, 0)
    image = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    caption = "blue"
    if "--caption" in args:
        at = args.index("--caption")
        if at + 1 >= len(args) or args[at + 1] not in CAPTIONS:
            raise SystemExit(__doc__)
        caption = args[at + 1]
        del args[at:at + 2]
    target = args[0] if args else os.path.join(here, "corvale.ico")
    with open(target, "wb") as out:
        out.write(icon_file(caption))
    print(target)


if __name__ == "__main__":
    main()
