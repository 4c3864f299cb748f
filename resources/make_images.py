#!/usr/bin/env python3
"""Draws the program's icons and header bitmap and writes them as .ico and .bmp files beside this script.

Run it after changing a picture: python3 resources/make_images.py. The files it writes are committed, so the
build does not need Python. Only the standard library is used.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- drawing: pictures are functions from (x, y) in 0..1 to (r, g, b, a), sampled 4x4 per pixel -------------------
def render(size, picture, samples=4):
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    r, g, b, a = picture(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def over(top, bottom):
    """Composes two (r, g, b, a) colours."""
    ta = top[3]
    ba = bottom[3] * (1 - ta)
    a = ta + ba
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * ta + bottom[i] * ba) / a for i in range(3)) + (a,)


def rounded_square(u, v, radius):
    dx = max(abs(u - 0.5) - (0.5 - radius), 0)
    dy = max(abs(v - 0.5) - (0.5 - radius), 0)
    return dx * dx + dy * dy <= radius * radius


def in_beam(u, v, apex, spread, length):
    """A light beam from apex downwards, widening by spread per unit of length."""
    ax, ay = apex
    if v < ay or v > ay + length:
        return 0.0
    half = 0.04 + (v - ay) * spread
    d = abs(u - ax)
    return 1.0 if d <= half else 0.0


def app_icon(u, v):
    """A dark rounded tile with a lamp casting a warm beam onto a row of fader knobs."""
    if not rounded_square(u, v, 0.18):
        return (0, 0, 0, 0)
    base = (28, 30, 38, 1.0)
    beam = in_beam(u, v, (0.5, 0.18), 0.55, 0.52)
    if beam:
        shade = 1.0 - (v - 0.18) / 0.6
        base = over((255, 214, 90, 0.35 + 0.45 * shade), base)
    # the lamp
    if (u - 0.5) ** 2 + (v - 0.16) ** 2 <= 0.09 ** 2:
        base = (240, 240, 235, 1.0)
    # fader slots and knobs
    for i, knob in enumerate((0.30, 0.55, 0.42, 0.65)):
        cx = 0.22 + i * 0.187
        if abs(u - cx) <= 0.012 and 0.70 <= v <= 0.90:
            base = (90, 94, 110, 1.0)
        ky = 0.70 + knob * 0.2
        if abs(u - cx) <= 0.05 and abs(v - ky) <= 0.022:
            base = (235, 80, 60, 1.0) if i == 1 else (210, 214, 225, 1.0)
    return base


def quality_icon(colour):
    def picture(u, v):
        d = math.hypot(u - 0.5, v - 0.5)
        if d > 0.44:
            return (0, 0, 0, 0)
        if d > 0.38:
            return (0, 0, 0, 1.0)
        # a lighter spot at the upper left gives the lamp some roundness
        if math.hypot(u - 0.38, v - 0.36) < 0.1:
            return tuple(min(255, c + 110) for c in colour) + (1.0,)
        return colour + (1.0,)

    return picture


def header_picture(u, v):
    """A stage seen from the desk: two beams from the rig crossing over a dark floor."""
    base = (22 + 30 * v, 24 + 20 * v, 40 + 30 * v, 1.0)
    for apex, colour in (((0.25, 0.05), (80, 160, 255)), ((0.75, 0.05), (255, 120, 200))):
        ax, ay = apex
        tx = 0.55 if ax < 0.5 else 0.45
        t = (v - ay) / 0.7
        if 0 <= t <= 1:
            cx = ax + (tx - ax) * t
            half = 0.03 + 0.16 * t
            if abs(u - cx) <= half:
                base = over(colour + (0.55,), base)
    # the rig bar and the floor line
    if 0.03 <= v <= 0.07:
        base = (170, 170, 180, 1.0)
    if 0.78 <= v <= 0.80:
        base = (120, 110, 100, 1.0)
    # the pool of light on the floor
    if v > 0.80 and ((u - 0.5) / 0.28) ** 2 + ((v - 0.86) / 0.06) ** 2 <= 1:
        base = (240, 225, 200, 1.0)
    return base


# ---- file formats ----------------------------------------------------------------------------------------------------
def to8(c):
    return max(0, min(255, int(round(c))))


def png_bytes(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((to8(r), to8(g), to8(b), to8(a * 255)))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def and_mask(pixels):
    size = len(pixels)
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 0.5:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def dib_32(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            body += bytes((to8(b * a), to8(g * a), to8(r * a), to8(a * 255)))
    return header + bytes(body) + and_mask(pixels)


# The 16 colours of the standard VGA palette.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def nearest(colour, palette):
    r, g, b = colour
    return min(range(len(palette)),
               key=lambda i: (palette[i][0] - r) ** 2 + (palette[i][1] - g) ** 2 + (palette[i][2] - b) ** 2)


def dib_4(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA16)
    stride = ((size * 4 + 31) // 32) * 4
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            index = nearest((r, g, b), VGA16) if a >= 0.5 else 0
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        body += line
    return header + palette + bytes(body) + and_mask(pixels)


def write_ico(path, images):
    """images: list of (size, bits per pixel, image bytes)."""
    offset = 6 + 16 * len(images)
    head = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    data = b""
    for size, bpp, blob in images:
        colours = 16 if bpp == 4 else 0
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bpp, len(blob), offset + len(data))
        data += blob
    with open(path, "wb") as f:
        f.write(head + entries + data)


def write_bmp8(path, pixels):
    """An 8-bit bitmap with a palette of a 6x7x6 colour cube and 4 greys (256 entries)."""
    palette = []
    for r in range(6):
        for g in range(7):
            for b in range(6):
                palette.append((r * 51, g * 255 // 6, b * 51))
    while len(palette) < 256:
        grey = 64 * (len(palette) - 252) + 32
        palette.append((grey, grey, grey))
    size = len(pixels)
    stride = ((size + 3) // 4) * 4
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            line[x] = nearest((to8(r), to8(g), to8(b)), palette)
        body += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 8, 0, len(body), 2835, 2835, 256, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(info) + len(table)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(head + info + table + bytes(body))


def main():
    write_ico(os.path.join(HERE, "TavloMonitor.ico"), [
        (256, 32, png_bytes(render(256, app_icon, 2))),
        (48, 32, dib_32(render(48, app_icon))),
        (32, 32, dib_32(render(32, app_icon))),
    ])
    for name, colour in (("QualityGood.ico", (0, 200, 0)), ("QualityLate.ico", (255, 230, 0)),
                         ("QualityBad.ico", (230, 0, 0))):
        picture = quality_icon(colour)
        write_ico(os.path.join(HERE, name), [(32, 4, dib_4(render(32, picture))), (16, 4, dib_4(render(16, picture)))])
    write_bmp8(os.path.join(HERE, "Header.bmp"), render(121, header_picture))


if __name__ == "__main__":
    main()
