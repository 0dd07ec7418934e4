"""The code page 437 glyph of every byte of VORTEL.DAT, shared by
tools/dat2utf8 and tools/utf82dat.

The control bytes 0x01-0x1F and 0x7F have the pictures the PC shows for them
(the smiling faces of the player, the sun of a gremlin, ...); 0x00 stays a
NUL character.
"""

CONTROL_GLYPHS = (
    "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
)
DELETE_GLYPH = "⌂"


def byte_table():
    """The character for each of the 256 bytes."""
    table = list(bytes(range(256)).decode("cp437"))
    table[0x00:0x20] = CONTROL_GLYPHS
    table[0x7F] = DELETE_GLYPH
    return table


def char_table():
    """The byte of each character that has one: the glyphs, and the control
    characters themselves."""
    table = {ch: b for b, ch in enumerate(bytes(range(256)).decode("cp437"))}
    for b, ch in enumerate(byte_table()):
        table[ch] = b
    return table
