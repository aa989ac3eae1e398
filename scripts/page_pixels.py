#!/usr/bin/env python3
"""Checks that a screenshot of the detections page shows its pictures.

  page_pixels.py SHOT.png

Decodes the PNG (8-bit RGB or RGBA, as Chromium writes it) with the standard
library alone and fails (exit 1) unless the page's own colours are there: the
shaded on chips (#fde68a) and the best-lag marker (#059669) of the pictures,
and text (dark pixels) over at least a small share of the page.
"""
import struct
import sys
import zlib

CHIP = (0xFD, 0xE6, 0x8A)
MARKER = (0x05, 0x96, 0x69)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main():
    width, height, channels, rows = read_png(sys.argv[1])
    chip = marker = dark = 0
    for line in rows:
        for x in range(0, width * channels, channels):
            pixel = (line[x], line[x + 1], line[x + 2])
            if pixel == CHIP:
                chip += 1
            elif pixel == MARKER:
                marker += 1
            elif sum(pixel) < 200:
                dark += 1
    print(f"{width}x{height}: {chip} chip pixels, {marker} marker pixels, {dark} dark pixels")
    if chip == 0 or marker == 0 or dark < width * height // 1000:
        print("the page looks blank or its pictures are missing")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
