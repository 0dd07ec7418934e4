#!/usr/bin/env python3
"""Draws the game's icon from the PC font's face glyph (byte 2, the face the
player steers), white on the text mode's blue: one PNG for each size of the
desktop's icon theme, and the largest as a table that vortel-window sets as
its own icon, so that the menu and the window show the same picture.

    make_icon.py FONT.psf.gz OUTPUT_DIR SIZE...

writes OUTPUT_DIR/SIZExSIZE/vortel.png for each SIZE and
OUTPUT_DIR/window_icon.cpp for the largest.
"""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_font_table  # noqa: E402

FACE = 0x02
ROWS = 16
# The text mode's white and blue (PC_PALETTE 15 and 1).
WHITE = (0xFF, 0xFF, 0xFF)
BLUE = (0x00, 0x00, 0xAA)


def face_glyph(path):
    # The font is read, and its glyph order checked, as the font table is.
    bitmaps, _ = make_font_table.read_font(path)
    return bitmaps[FACE]


def draw(glyph, size):
    """Rows of booleans: the glyph's drawn rows and columns scaled by the
    largest whole factor that fits, centred; True where the face is white."""
    rows = [r for r in range(ROWS) if glyph[r]]
    top, height = rows[0], rows[-1] - rows[0] + 1
    lit = [c for c in range(8) if any(glyph[r] & (0x80 >> c) for r in rows)]
    left, width = lit[0], lit[-1] - lit[0] + 1
    scale = max(1, size // max(width, height))
    x0 = (size - width * scale) // 2
    y0 = (size - height * scale) // 2
    picture = []
    for y in range(size):
        gy = (y - y0) // scale
        line = []
        for x in range(size):
            gx = (x - x0) // scale
            inside = 0 <= gy < height and 0 <= gx < width
            line.append(inside and bool(glyph[top + gy] & (0x80 >> (left + gx))))
        picture.append(line)
    return picture


def png(picture):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    size = len(picture)
    raw = b"".join(b"\x00" + b"".join(bytes(WHITE if p else BLUE) for p in line)
                   for line in picture)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_if_changed(path, content):
    # Left alone when unchanged, so nothing is compiled or installed again.
    try:
        with open(path, "rb") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(content)


def table(picture, font):
    size = len(picture)
    rgb = [(c[0] << 16) | (c[1] << 8) | c[2] for c in (BLUE, WHITE)]
    lines = [
        f"// Made by make_icon.py from {os.path.basename(font)}; do not edit.",
        '#include "machine/host/window/window_icon.h"',
        "",
        "namespace vortel {",
        "",
        f"const std::array<Rgb, {size} * {size}> WINDOW_ICON = {{",
    ]
    for line in picture:
        lines.append("    " + ", ".join(f"0x{rgb[p]:06X}" for p in line) + ",")
    lines += ["};", "", "}  // namespace vortel", ""]
    return "\n".join(lines).encode("ascii")


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, out = argv[1], argv[2]
    sizes = sorted(int(s) for s in argv[3:])
    try:
        glyph = face_glyph(font)
    except make_font_table.FontError as e:
        print(f"make_icon.py: {e}", file=sys.stderr)
        return 1
    for size in sizes:
        os.makedirs(os.path.join(out, f"{size}x{size}"), exist_ok=True)
        write_if_changed(os.path.join(out, f"{size}x{size}", "vortel.png"), png(draw(glyph, size)))
    write_if_changed(os.path.join(out, "window_icon.cpp"), table(draw(glyph, sizes[-1]), font))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
