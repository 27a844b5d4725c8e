#!/usr/bin/python3
"""Measures texts and grounds in a window's picture, as a reader sees them.

Usage: palette_check.py PICTURE.png WINDOW_COLOUR CHECK...

Each CHECK is KIND:NAME:X,Y,W,H, a rectangle of the picture:
  text    a text on the window: the colour behind it (the most frequent one) is the
          window's, and its strongest stroke stands out from that by 4.5:1
  button  a caption on a button: its strongest stroke stands out from the face by 4.5:1
  ground  nothing but the window's colour, give or take the decoder's ripple and a shade
  bar     a bar of a line picture: its middle pixel stands out from the window by 3:1
Prints each figure; exits 1 if any check fails.
"""

import subprocess
import sys
from collections import Counter

# Levels a ground pixel may stray from the window's colour: the decoder's ripple, and
# the coin's drop shade, which reaches the box's lower edge 15 levels deep as drawn.
NEAR = 16


def luminance(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def read(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def main():
    path, window = sys.argv[1], sys.argv[2].lstrip("#")
    window = tuple(int(window[i:i + 2], 16) for i in (0, 2, 4))
    width, pixels = read(path)
    failed = False
    for check in sys.argv[3:]:
        kind, name, rect = check.split(":")
        x, y, w, h = (int(v) for v in rect.split(","))
        area = [pixels[(y + dy) * width + x + dx] for dy in range(h) for dx in range(w)]
        if kind in ("text", "button"):
            counts = Counter(area)
            ground = counts.most_common(1)[0][0]
            strokes = sum(n for c, n in counts.items() if c != ground)
            ratio = max((contrast(c, ground) for c in counts if c != ground), default=1.0)
            ok = ratio >= 4.5 and strokes > 20 and (kind == "button" or ground == window)
            print("%s: %.2f:1 on %s, %d stroke pixels" % (name, ratio, hex_colour(ground), strokes))
        elif kind == "ground":
            worst = max(max(abs(a - b) for a, b in zip(c, window)) for c in area)
            ok = worst <= NEAR
            print("%s: at most %d levels off the window's colour" % (name, worst))
        elif kind == "bar":
            ratio = contrast(pixels[(y + h // 2) * width + x + w // 2], window)
            ok = ratio >= 3
            print("%s: %.2f:1" % (name, ratio))
        else:
            sys.exit("palette_check: unknown check " + kind)
        if not ok:
            print("palette_check: %s fails" % name, file=sys.stderr)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
