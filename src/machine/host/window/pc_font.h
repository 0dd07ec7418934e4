// The PC's 8x16 text-mode font, compiled in from Debian's console-data font
// by make_font_table.py, which checked that its glyphs are in code page 437
// order: PC_FONT[byte] is the glyph the screen shows for that byte.
#pragma once

#include <array>
#include <cstdint>

namespace vortel {

// Sixteen rows, top first; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;

extern const std::array<Glyph, 256> PC_FONT;

}  // namespace vortel
