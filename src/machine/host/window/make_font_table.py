#!/usr/bin/env python3
"""Turns the PC's 8x16 text-mode font into the table compiled into
vortel-window, so that the installed program needs no font file.

    make_font_table.py FONT.psf.gz TOOLS_DIR OUTPUT.cpp

The font is Debian's console-data default8x16.psf.gz (PSF1). The screen's
bytes are drawn by their position in the font, so the build stops unless
the font's own Unicode table says every byte 1..255 holds the glyph the PC
shows for it (tools/cp437_glyphs.py) and byte 0 is a blank.
"""

import gzip
import os
import struct
import sys

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE512 = 0x01
PSF1_MODEHASTAB = 0x02
PSF1_SEPARATOR = 0xFFFF
PSF1_STARTSEQ = 0xFFFE
GLYPHS = 256
ROWS = 16


class FontError(Exception):
    pass


def read_font(path):
    try:
        with gzip.open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise FontError(f"cannot read {path}: {e}\n(the PC font comes with Debian's "
                        "console-data package: scripts/install-deps installs it)")
    if data[:2] != PSF1_MAGIC:
        raise FontError(f"{path} is not a PSF1 font (magic {data[:2].hex()})")
    mode, height = data[2], data[3]
    if mode & PSF1_MODE512:
        raise FontError(f"{path} has 512 glyphs, the screen's font has {GLYPHS}")
    if height != ROWS:
        raise FontError(f"{path} has glyphs of {height} rows, not {ROWS}")
    if not mode & PSF1_MODEHASTAB:
        raise FontError(f"{path} has no Unicode table to check its glyph order by")
    end = 4 + GLYPHS * ROWS
    if len(data) < end:
        raise FontError(f"{path} is cut short")
    bitmaps = [data[4 + g * ROWS:4 + (g + 1) * ROWS] for g in range(GLYPHS)]
    return bitmaps, unicode_table(data[end:], path)


def unicode_table(table, path):
    """The characters each glyph stands for (sequences are left out)."""
    if len(table) % 2:
        raise FontError(f"{path} has a Unicode table of odd length")
    values = struct.unpack(f"<{len(table) // 2}H", table)
    chars = [set() for _ in range(GLYPHS)]
    glyph, in_sequence = 0, False
    for value in values:
        if glyph >= GLYPHS:
            break
        if value == PSF1_SEPARATOR:
            glyph, in_sequence = glyph + 1, False
        elif value == PSF1_STARTSEQ:
            in_sequence = True
        elif not in_sequence:
            chars[glyph].add(chr(value))
    if glyph < GLYPHS:
        raise FontError(f"{path}'s Unicode table covers only {glyph} glyphs")
    return chars


def check_order(bitmaps, chars, byte_table):
    wrong = []
    for byte in range(1, GLYPHS):
        if byte_table[byte] not in chars[byte]:
            shown = ", ".join(f"U+{ord(c):04X}" for c in sorted(chars[byte])) or "nothing"
            wrong.append(f"  byte 0x{byte:02X}: wants U+{ord(byte_table[byte]):04X} "
                         f"{byte_table[byte]!r}, the font has {shown}")
    if any(bitmaps[0]):
        wrong.append("  byte 0x00: wants a blank, the font draws a glyph")
    if wrong:
        more = [f"  ... and {len(wrong) - 10} more"] if len(wrong) > 10 else []
        raise FontError("the font's glyphs are not in code page 437 order:\n" +
                        "\n".join(wrong[:10] + more))


def write_table(bitmaps, source, output):
    lines = [
        f"// Made by make_font_table.py from {os.path.basename(source)}; do not edit.",
        '#include "machine/host/window/pc_font.h"',
        "",
        "namespace vortel {",
        "",
        "const std::array<Glyph, 256> PC_FONT = {{",
    ]
    for byte, bitmap in enumerate(bitmaps):
        rows = ", ".join(f"0x{b:02X}" for b in bitmap)
        lines.append(f"    {{{{{rows}}}}},  // 0x{byte:02X}")
    lines += ["}};", "", "}  // namespace vortel", ""]
    text = "\n".join(lines)
    # Left alone when unchanged, so nothing is compiled again.
    try:
        with open(output, encoding="ascii") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="ascii") as f:
        f.write(text)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, tools, output = argv[1:]
    sys.path.insert(0, tools)
    # The build does not write into the sources.
    sys.dont_write_bytecode = True
    import cp437_glyphs

    try:
        bitmaps, chars = read_font(font)
        check_order(bitmaps, chars, cp437_glyphs.byte_table())
    except FontError as e:
        print(f"make_font_table.py: {e}", file=sys.stderr)
        return 1
    write_table(bitmaps, font, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
