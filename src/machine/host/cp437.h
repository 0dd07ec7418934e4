// The screen's character set: what each of the 256 cell bytes looks like on
// a real terminal.
#pragma once

#include <cstdint>
#include <optional>

namespace vortel {

// The Unicode character that shows byte `byte` as the PC screen draws it.
// The control bytes 1..31 and 127 are pictures (faces, suits, arrows, the
// house), byte 0 a blank: no byte ever reaches the terminal as a control.
char32_t cp437Glyph(std::uint8_t byte);

// A printable ASCII stand-in for the glyph, for terminals that cannot show
// Unicode: box lines as | - +, shades and blocks as #, the dot as ., the
// faces as o O, accented letters as their base letter.
char cp437AsciiForm(std::uint8_t byte);

// The byte whose glyph is `character`, if any (a typed é gives 130).
std::optional<std::uint8_t> cp437ByteOf(char32_t character);

}  // namespace vortel
