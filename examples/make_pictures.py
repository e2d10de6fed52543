#!/usr/bin/env python3
"""Writes the sample's pictures into images/: simple drawings made here, from code alone.

  welcome.png  the welcome step's picture (118 x 226 pixels: the image area at 15 twips a pixel,
               120 x 228, inside its one-pixel border, so that it shows unscaled at 1x)
  done.png     the last step's picture
  side.bmp     the frame's own picture, shown on steps without one

Run it from anywhere; it writes next to itself. The output is deterministic.
"""
import math
import os
import struct
import zlib

# The drawings are in the image area's pixels; the pictures leave out its border ring.
BOX_W, BOX_H = 120, 228
W, H = BOX_W - 2, BOX_H - 2
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")


def gradient(x, y, top, bottom):
    t = y / (BOX_H - 1)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def welcome(x, y):
    # A sun over hills on a sky gradient.
    if (x - 60) ** 2 + (y - 70) ** 2 < 22 ** 2:
        return (255, 214, 90)
    if y > 172 + 10 * math.sin(x / 14):
        return (70, 140, 80)
    return gradient(x, y, (40, 80, 170), (150, 190, 240))


def done(x, y):
    # A tick in a circle.
    bg = gradient(x, y, (30, 110, 60), (140, 210, 160))
    cx, cy, r = 60, 110, 40
    inside = (x - cx) ** 2 + (y - cy) ** 2 < r * r
    on_tick = (abs((y - 118) - (x - 42)) < 5 and 42 <= x <= 56) or (
        abs((y - 132) + (x - 56)) < 5 and 56 <= x <= 82)
    if inside and on_tick:
        return (30, 110, 60)
    if inside:
        return (255, 255, 255)
    return bg


def side(x, y):
    # Diagonal stripes in two blues.
    return (35, 60, 130) if ((x + y) // 12) % 2 else (55, 90, 170)


def png(path, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(W) for c in pixel(x + 1, y + 1)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def bmp(path, pixel):
    stride = (W * 3 + 3) & ~3
    rows = b""
    for y in range(H - 1, -1, -1):  # bottom-up
        row = b"".join(bytes(reversed(pixel(x + 1, y + 1))) for x in range(W))
        rows += row + b"\0" * (stride - W * 3)
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    png(os.path.join(HERE, "welcome.png"), welcome)
    png(os.path.join(HERE, "done.png"), done)
    bmp(os.path.join(HERE, "side.bmp"), side)
