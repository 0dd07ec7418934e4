#!/usr/bin/env python3
"""Turns the PC's 8x16 text-mode font into the table compiled into
vortel-window, so that the installed program needs no font file.

    make_font_table.py FONT.psf.gz TOOLS_DIR OUTPUT.cpp

The font is Debian's console-data default8x16.psf.gz (PSF1), or kbd's
default8x16 (PSF1 or PSF2, gzipped or not). The screen's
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
PSF2_MAGIC = b"\x72\xb5\x4a\x86"
PSF2_HAS_UNICODE_TABLE = 0x01
PSF2_SEPARATOR = 0xFF
PSF2_STARTSEQ = 0xFE
GZIP_MAGIC = b"\x1f\x8b"
GLYPHS = 256
ROWS = 16


class FontError(Exception):
    pass


def read_font(path):
    """The first 256 glyphs' bitmaps and the characters each stands for,
    from a PSF1 or PSF2 font of 8x16 glyphs with its Unicode table, gzipped
    (console-data's and kbd's form) or not."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] == GZIP_MAGIC:
            data = gzip.decompress(data)
    except (OSError, EOFError) as e:
        raise FontError(f"cannot read {path}: {e}\n(the PC font comes with Debian's "
                        "console-data package: scripts/install-deps installs it)")
    if data[:2] == PSF1_MAGIC:
        return read_psf1(data, path)
    if data[:4] == PSF2_MAGIC:
        return read_psf2(data, path)
    raise FontError(f"{path} is not a PSF1 or PSF2 font (magic {data[:4].hex()})")


def bitmaps_of(data, start, count, path):
    end = start + count * ROWS
    if count < GLYPHS or len(data) < end:
        raise FontError(f"{path} is cut short or has fewer than {GLYPHS} glyphs")
    return [data[start + g * ROWS:start + (g + 1) * ROWS] for g in range(GLYPHS)], end


def read_psf1(data, path):
    if len(data) < 4:
        raise FontError(f"{path} is cut short")
    mode, height = data[2], data[3]
    if height != ROWS:
        raise FontError(f"{path} has glyphs of {height} rows, not {ROWS}")
    if not mode & PSF1_MODEHASTAB:
        raise FontError(f"{path} has no Unicode table to check its glyph order by")
    count = 512 if mode & PSF1_MODE512 else 256
    bitmaps, end = bitmaps_of(data, 4, count, path)
    table = data[end:]
    if len(table) % 2:
        raise FontError(f"{path} has a Unicode table of odd length")
    values = struct.unpack(f"<{len(table) // 2}H", table)
    return bitmaps, unicode_table(values, PSF1_SEPARATOR, PSF1_STARTSEQ, chr, path)


def read_psf2(data, path):
    if len(data) < 32:
        raise FontError(f"{path} is cut short")
    _, header_size, flags, count, glyph_size, height, width = struct.unpack("<7I", data[4:32])
    if (width, height, glyph_size) != (8, ROWS, ROWS):
        raise FontError(f"{path} has glyphs of {width}x{height}, not 8x{ROWS}")
    if not flags & PSF2_HAS_UNICODE_TABLE:
        raise FontError(f"{path} has no Unicode table to check its glyph order by")
    bitmaps, end = bitmaps_of(data, header_size, count, path)
    # Each glyph's characters in UTF-8, one after another.
    entries, glyph_bytes = [], bytearray()
    for byte in data[end:]:
        if byte in (PSF2_SEPARATOR, PSF2_STARTSEQ):
            entries.append(bytes(glyph_bytes))
            glyph_bytes.clear()
            entries.append(byte)
        else:
            glyph_bytes.append(byte)

    def values():
        for entry in entries:
            if isinstance(entry, int):
                yield entry
                continue
            try:
                yield from entry.decode("utf-8")
            except UnicodeDecodeError:
                raise FontError(f"{path} has a Unicode table that is not UTF-8")

    return bitmaps, unicode_table(values(), PSF2_SEPARATOR, PSF2_STARTSEQ, lambda c: c, path)


def unicode_table(values, separator, start_sequence, character, path):
    """The characters each of the first 256 glyphs stands for (sequences
    are left out)."""
    chars = [set() for _ in range(GLYPHS)]
    glyph, in_sequence = 0, False
    for value in values:
        if glyph >= GLYPHS:
            break
        if value == separator:
            glyph, in_sequence = glyph + 1, False
        elif value == start_sequence:
            in_sequence = True
        elif not in_sequence:
            chars[glyph].add(character(value))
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
