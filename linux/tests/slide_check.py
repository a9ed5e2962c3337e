#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Reads the probe's samples of a slide-in and says what they show, as key=value lines.

Usage: slide_check.py SAMPLES WORKAREA CORNER [SCALE]
  SAMPLES   the output of "probe sample" while the popup slid in
  WORKAREA  x,y,width,height of the work area it slides into
  CORNER    bottom-right, bottom-left, top-right or top-left
  SCALE     device pixels per pixel of the slide's path (GDK_SCALE), 1 unless given

The outer window is the window manager's frame (the top-level window); what is visible
of it is its bounding shape when it has one. Printed:
  states      samples on screen
  positions   distinct outer positions on screen with something visible
  offsets     the distance from where it stopped of each distinct position, in order
  off_path    positions whose distance is not on the path 100, 91, ... 1, 0 (times SCALE)
  side_moves  positions not flush with the corner's side edge
  overhang    the largest distance any visible part reached beyond the work area
  short       the largest distance the visible part stopped short of the edge it rises
              from while the window was still on its way
  early       samples that showed part of the window at the place where it stopped
              before it was seen on its way (a glimpse of the end before the slide)
  unsettled   places on the way whose last sample was more than a step off that edge
  exact       places on the way whose last sample was shaped exactly to that edge
  places      places on the way
  final       x,y,width,height of the outer window in the last sample
  flush       yes when the last sample stands flush in the corner
  whole       yes when nothing of the last sample is clipped
  first_offset  the distance from the end of the first sample seen on the way
  first_ms    time of the first sample seen on the way (ms since the first sighting)
  end_ms      time of the first sample at the place where it stopped, after the way
"""
import sys


def parse_box(text):
    if text in ("none", "same", "empty"):
        return text
    return tuple(int(v) for v in text.split(","))


def read_samples(path):
    samples = []
    with open(path) as f:
        for line in f:
            if not line.startswith("t="):
                continue
            fields = {}
            for part in line.split(" "):
                if "=" in part:
                    key, _, value = part.partition("=")
                    fields.setdefault(key, value.strip())
            if "frame" not in fields or fields.get("mapped") != "yes":
                continue
            samples.append({
                "t": int(fields["t"]),
                "frame": parse_box(fields["frame"]),
                "client": parse_box(fields["client"]),
                "shape": parse_box(fields["shape"]),
                "frameshape": parse_box(fields["frameshape"]),
            })
    return samples


def visible(sample):
    """The visible part of the outer window in screen coordinates, or None."""
    fx, fy, fw, fh = sample["frame"]
    if sample["frameshape"] == "same":
        shape = sample["shape"]
    else:
        shape = sample["frameshape"]
    if shape == "empty":
        return None
    if shape == "none":
        return (fx, fy, fw, fh)
    sx, sy, sw, sh = shape
    if sw <= 0 or sh <= 0:
        return None
    return (fx + sx, fy + sy, sw, sh)


def main():
    samples = read_samples(sys.argv[1])
    wx, wy, ww, wh = (int(v) for v in sys.argv[2].split(","))
    corner = sys.argv[3]
    scale = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    top = corner.startswith("top")
    right = corner.endswith("right")
    if not samples:
        print("states=0")
        return
    last = samples[-1]
    fx, fy, fw, fh = last["frame"]
    # The path is measured from where the window stopped; whether that is the corner
    # is the flush check's business.
    stop_x, stop_y = fx, fy
    final_x = wx + ww - fw if right else wx
    final_y = wy if top else wy + wh - fh
    path = {scale * step for step in range(100, 0, -9)} | {0}
    positions, offsets = [], []
    overhang = 0
    short = 0
    side_moves = 0
    for s in samples:
        x, y, w, h = s["frame"]
        box = visible(s)
        if box is None:
            continue
        if not positions or positions[-1] != (x, y):
            positions.append((x, y))
            offsets.append(stop_y - y if top else y - stop_y)
            if x != final_x:
                side_moves += 1
        bx, by, bw, bh = box
        beyond = max(wx - bx, wy - by, bx + bw - (wx + ww), by + bh - (wy + wh))
        overhang = max(overhang, beyond)
        if (x, y) != (stop_x, stop_y):
            gap = (by - wy) if top else (wy + wh) - (by + bh)
            short = max(short, gap)
    # Each place on the way, as it last looked before the next step: shaped to the edge
    # it rises from. Just after a move the shape lags behind, and under load it may still
    # lag when the next step comes: one step of that is let pass.
    unsettled = 0
    exact = 0
    places = 0
    groups = []
    for s in samples:
        if visible(s) is None:
            continue
        place = (s["frame"][0], s["frame"][1])
        if groups and groups[-1][0] == place:
            groups[-1][1] = s
        else:
            groups.append([place, s])
    for place, s in groups:
        if place == (stop_x, stop_y):
            continue
        bx, by, bw, bh = visible(s)
        gap = (by - wy) if top else (wy + wh) - (by + bh)
        places += 1
        if gap == 0:
            exact += 1
        if abs(gap) > 9 * scale:
            unsettled += 1
    moving = [i for i, s in enumerate(samples)
              if visible(s) is not None and (s["frame"][0], s["frame"][1]) != (stop_x, stop_y)]
    early = sum(1 for s in samples[:moving[0] if moving else 0]
                if visible(s) is not None)
    box = visible(last)
    print(f"states={len(samples)}")
    print(f"early={early}")
    print(f"positions={len(positions)}")
    print("offsets=" + " ".join(str(o) for o in offsets))
    print(f"off_path={sum(1 for o in offsets if o not in path)}")
    print(f"side_moves={side_moves}")
    print(f"overhang={overhang}")
    print(f"short={short}")
    print(f"unsettled={unsettled}")
    print(f"exact={exact}")
    print(f"places={places}")
    print(f"final={fx},{fy},{fw},{fh}")
    print("flush=" + ("yes" if (fx, fy) == (final_x, final_y) and
                       fx + fw <= wx + ww and fy + fh <= wy + wh else "no"))
    print("whole=" + ("yes" if box == (fx, fy, fw, fh) else "no"))
    # The slide runs from the first sample seen on the way to the first one at the end.
    first_ms = samples[moving[0]]["t"] if moving else -1
    end_ms = next((s["t"] for s in samples[moving[-1] + 1 if moving else 0:]
                   if visible(s) is not None), -1)
    first = samples[moving[0]]["frame"] if moving else None
    print(f"first_offset={(stop_y - first[1] if top else first[1] - stop_y) if first else 0}")
    print(f"first_ms={first_ms}")
    print(f"end_ms={end_ms}")


main()
