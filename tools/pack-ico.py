#!/usr/bin/env python3
"""Packs PNG images into one Windows .ico file.

usage: pack-ico.py OUT.ico NAME...   (NAME reads NAME.png; a NAME ending in -256c is stored as a
256-colour bitmap, a 256-pixel image as PNG, every other one as a 32-bit bitmap)
"""
import struct
import subprocess
import sys


def rgba_pixels(png):
    size = subprocess.run(["identify", "-format", "%w %h", png], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    pixels = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return width, height, pixels


def padded(row):
    return row + b"\0" * (-len(row) % 4)


def and_mask(width, height, pixels):
    rows = []
    for y in reversed(range(height)):
        bits = bytearray((width + 7) // 8)
        for x in range(width):
            if pixels[y * width + x][3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(padded(bytes(bits)))
    return b"".join(rows)


def bitmap_header(width, height, bit_count, colours):
    # The height counts the colour rows and the mask rows together.
    return struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bit_count, 0, 0, 0, 0,
                       colours, 0)


def true_colour_entry(width, height, pixels):
    rows = [bytes(b for (r, g, b_, a) in pixels[y * width:(y + 1) * width]
                  for b in (b_, g, r, a)) for y in reversed(range(height))]
    return (bitmap_header(width, height, 32, 0) + b"".join(rows)
            + and_mask(width, height, pixels)), 32


def palette_entry(width, height, pixels):
    opaque = [(r, g, b) if a >= 128 else (0, 0, 0) for (r, g, b, a) in pixels]
    palette = sorted(set(opaque))
    if len(palette) > 256:
        sys.exit(f"{len(palette)} colours do not fit a 256-colour image")
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {colour: i for i, colour in enumerate(palette)}
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    rows = [padded(bytes(index[c] for c in opaque[y * width:(y + 1) * width]))
            for y in reversed(range(height))]
    return (bitmap_header(width, height, 8, 256) + table + b"".join(rows)
            + and_mask(width, height, pixels)), 8


def entry(name):
    png = name + ".png"
    width, height, pixels = rgba_pixels(png)
    if name.endswith("-256c"):
        return width, height, palette_entry(width, height, pixels)
    if width >= 256:
        with open(png, "rb") as f:
            return width, height, (f.read(), 32)
    return width, height, true_colour_entry(width, height, pixels)


def main():
    out, names = sys.argv[1], sys.argv[2:]
    entries = [entry(n) for n in names]
    offset = 6 + 16 * len(entries)
    directory, images = b"", b""
    for width, height, (data, bit_count) in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bit_count,
                                 len(data), offset + len(images))
        images += data
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(entries)) + directory + images)


if __name__ == "__main__":
    main()
