#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Reads screenshots' boxes of a slide-in of a layer surface and says what they show,
as key=value lines.

Usage: slide_check.py SAMPLES AREA CORNER
  SAMPLES  the output of "screen_boxes sample" while the popup slid in
  AREA     x,y,width,height of the area the panels leave
  CORNER   bottom-right, bottom-left, top-right or top-left

The popup's whole size, and where the page's band stands in it (below the program's
title bar, if any), come from the last sample, where it has stopped. Printed:
  samples     samples with the popup on screen
  offsets     the distance from the end of each distinct sample, in order
  off_path    samples whose distance is not on the path 100, 91, ... 1, 0
  outside     samples with some of the popup outside the area
  side_moves  samples not flush with the corner's side and the edge it comes from
  width_off   samples narrower or wider than the popup
  band_off    samples whose page band is not where that part of the popup holds it
  backwards   distinct samples that stood farther from the end than the one before
  first       the distance of the first sample (100 at most)
  ticks       steps of the path from the first sample to the end
  ms          from the first sample to the first at the end
  final       x,y,width,height of the last sample
"""
import sys

PATH = []
offset = 100
while offset:
    PATH.append(offset)
    offset = offset - 9 if offset > 9 else 0
PATH.append(0)


def box(text):
    return None if text == "none" else tuple(int(v) for v in text.split(","))


def read(path):
    samples = []
    for line in open(path):
        fields = dict(part.split("=", 1) for part in line.split())
        if "popup" not in fields:
            continue
        popup = box(fields["popup"])
        if popup is not None:
            samples.append((int(fields["t"]), popup, box(fields["blue"])))
    return samples


def main():
    samples = read(sys.argv[1])
    ax, ay, aw, ah = (int(v) for v in sys.argv[2].split(","))
    corner = sys.argv[3]
    top, left = corner.startswith("top"), corner.endswith("left")
    if not samples:
        print("samples=0")
        return
    _, (fx, fy, width, height), fband = samples[-1]
    bandTop = fband[1] - fy if fband else 0
    counts = dict(off_path=0, outside=0, side_moves=0, width_off=0, band_off=0, backwards=0)
    offsets, last, endMs = [], None, None
    for t, (x, y, w, h), band in samples:
        offset = height - h
        if offset not in PATH:
            counts["off_path"] += 1
        if x < ax or y < ay or x + w > ax + aw or y + h > ay + ah:
            counts["outside"] += 1
        side = x == ax if left else x + w == ax + aw
        edge = y == ay if top else y + h == ay + ah
        if not (side and edge):
            counts["side_moves"] += 1
        if w != width:
            counts["width_off"] += 1
        # The popup's own top row on the screen: a bottom corner shows its top part,
        # a top corner its bottom part.
        popupTop = y - offset if top else y
        bandFrom = max(popupTop + bandTop, y)
        bandTo = min(popupTop + bandTop + 20, y + h)
        expected = (x, bandFrom, w, bandTo - bandFrom) if bandTo > bandFrom else None
        if band != expected:
            counts["band_off"] += 1
        if offset != last:
            if last is not None and offset > last:
                counts["backwards"] += 1
            offsets.append(offset)
            last = offset
        if offset == 0 and endMs is None:
            endMs = t
    first = offsets[0]
    ticks = PATH.index(first) if first in PATH else -1
    print("samples=%d" % len(samples))
    print("offsets=%s" % ",".join(str(o) for o in offsets))
    for key, count in counts.items():
        print("%s=%d" % (key, count))
    print("first=%d" % first)
    print("ticks=%d" % (len(PATH) - 1 - ticks if ticks >= 0 else -1))
    print("ms=%d" % ((endMs if endMs is not None else samples[-1][0]) - samples[0][0]))
    print("final=%d,%d,%d,%d" % (fx, fy, width, height))


main()
