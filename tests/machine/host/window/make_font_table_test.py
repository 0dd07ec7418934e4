#!/usr/bin/env python3
"""The font table generator on small synthetic fonts of every form the
distributions ship the PC's 8x16 font in: console-data's PSF1 and kbd's
PSF1 or PSF2, gzipped or not, one or two glyphs to a character. A font
without a Unicode table, or with its glyphs out of code page 437 order, stops
the build with a message that says so.

    make_font_table_test.py SOURCE_DIR
"""

import gzip
import os
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "."
TOOLS = os.path.join(SOURCE_DIR, "tools")
GENERATOR = os.path.join(SOURCE_DIR, "src/machine/host/window/make_font_table.py")
sys.path.insert(0, TOOLS)
sys.dont_write_bytecode = True
import cp437_glyphs  # noqa: E402


def glyph(g):
    """A distinct bitmap for every glyph; glyph 0 is blank, as the screen's is."""
    return bytes(0 if g == 0 else (g * 7 + r * 13) & 0xFF or 1 for r in range(16))


def characters(count, order=None):
    """Each glyph's characters: the code page 437 one, kbd's extra ones for
    a few (the no-break space beside the space), a sequence on one."""
    table = cp437_glyphs.byte_table()
    if order:
        table = order(table)
    chars = [[table[g]] if g < 256 else ["\ue000"] for g in range(count)]
    chars[0x20].append("\u00a0")
    return chars


def psf1(count=256, with_table=True, order=None):
    mode = (0x02 if with_table else 0) | (0x01 if count == 512 else 0)
    data = b"\x36\x04" + bytes([mode, 16]) + b"".join(glyph(g % 256) for g in range(count))
    if with_table:
        for g, chars in enumerate(characters(count, order)):
            data += b"".join(struct.pack("<H", ord(c)) for c in chars)
            if g == 0x41:
                # A sequence: A with a combining ring, which is no glyph of its own.
                data += struct.pack("<3H", 0xFFFE, 0x41, 0x30A)
            data += struct.pack("<H", 0xFFFF)
    return data


def psf2(count=256, with_table=True, order=None):
    header = struct.pack("<4s7I", b"\x72\xb5\x4a\x86", 0, 32, 1 if with_table else 0, count,
                         16, 16, 8)
    data = header + b"".join(glyph(g % 256) for g in range(count))
    if with_table:
        for g, chars in enumerate(characters(count, order)):
            data += "".join(chars).encode("utf-8")
            if g == 0x41:
                data += b"\xfe" + "A\u030a".encode("utf-8")
            data += b"\xff"
    return data


def swap_a_and_b(table):
    table = list(table)
    table[0x41], table[0x42] = table[0x42], table[0x41]
    return table


class MakeFontTable(unittest.TestCase):
    def generate(self, font, gzipped=True):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "default8x16.psf" + (".gz" if gzipped else ""))
            with open(path, "wb") as f:
                f.write(gzip.compress(font, mtime=0) if gzipped else font)
            output = os.path.join(work, "pc_font_table.cpp")
            run = subprocess.run([sys.executable, GENERATOR, path, TOOLS, output],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                return run, None
            with open(output, encoding="ascii") as f:
                return run, f.read()

    def test_every_form_gives_the_same_table(self):
        expected = None
        for name, font, gzipped in [
                ("PSF1 gzipped (console-data)", psf1(), True),
                ("PSF1 not gzipped", psf1(), False),
                ("PSF1 of 512 glyphs", psf1(count=512), True),
                ("PSF2 gzipped (kbd)", psf2(), True),
                ("PSF2 not gzipped", psf2(), False),
                ("PSF2 of 512 glyphs", psf2(count=512), True)]:
            with self.subTest(name):
                run, table = self.generate(font, gzipped)
                self.assertEqual(run.returncode, 0, run.stderr)
                rows = ", ".join(f"0x{b:02X}" for b in glyph(0x41))
                self.assertIn(f"{{{{{rows}}}}},  // 0x41", table)
                self.assertEqual(table.count("// 0x"), 256)
                # The source's name aside, every form gives the same table.
                body = table.split("\n", 1)[1]
                expected = expected or body
                self.assertEqual(body, expected)

    def test_fonts_it_cannot_check_are_refused(self):
        for name, font, message in [
                ("PSF1 without a table", psf1(with_table=False), "no Unicode table"),
                ("PSF2 without a table", psf2(with_table=False), "no Unicode table"),
                ("PSF1 out of order", psf1(order=swap_a_and_b), "byte 0x41: wants U+0041"),
                ("PSF2 out of order", psf2(order=swap_a_and_b), "byte 0x42: wants U+0042"),
                ("PSF1 cut short", psf1()[:1000], "cut short"),
                ("PSF2 of 9-pixel glyphs", psf2()[:28] + struct.pack("<I", 9) + psf2()[32:],
                 "not 8x16"),
                ("not a font", b"\x00" * 5000, "not a PSF1 or PSF2 font")]:
            with self.subTest(name):
                run, _ = self.generate(font)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
