/*
 * Walks the 256 byte values through the glyph, ASCII and reverse lookups of code page 437 and
 * checks them as whole tables. Full sweeps assert general rules, such as printable, distinct and
 * one column wide, while short tables pin single entries that a sweep could not tell from a wrong
 * but printable choice. The reverse lookup is checked against the forward one, so a changed glyph
 * must still lead back to its byte.
 */
#include "machine/host/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace vortel {
namespace {

bool isControl(char32_t c) {
    // Covers both control ranges and DEL: 0x1B and 0x9B are controls, 0x20 and 0xA0 are not.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

TEST(Cp437, EveryByteIsOnePrintableGlyph) {
    std::set<char32_t> seen;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        char32_t glyph = cp437Glyph(static_cast<std::uint8_t>(byte));
        EXPECT_FALSE(isControl(glyph)) << "byte " << byte << " reaches the terminal as a control";
        EXPECT_LT(glyph, 0x10000U) << "byte " << byte;
        // Byte 0 is left out because its glyph is a plain space, which byte 32 needs too.
        if (byte != 0) {
            EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
        }
    }
    // Byte 0 shows as the blank it is on the PC screen.
    EXPECT_EQ(cp437Glyph(0), U' ');
}

TEST(Cp437, GlyphsOfTheBoardAndTheControlPictures) {
    const struct {
        int byte;
        char32_t glyph;
    } cases[] = {
        {1, U'\u263A'},   {2, U'\u263B'},   {7, U'\u2022'},   {10, U'\u25D9'},  {13, U'\u266A'},
        {15, U'\u263C'},  {21, U'\u00A7'},  {24, U'\u2191'},  {27, U'\u2190'},  {31, U'\u25BC'},
        {64, U'@'},       {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'}, {186, U'\u2551'},
        {187, U'\u2557'}, {188, U'\u255D'}, {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'},
        {219, U'\u2588'}, {234, U'\u03A9'}, {249, U'\u2219'}, {254, U'\u25A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
    }
}

TEST(Cp437, EveryGlyphIsOneColumnWideInAUtf8Locale) {
    // Copied into a string, since a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    for (int byte = 0; byte < 256; ++byte) {
        auto glyph = static_cast<wchar_t>(cp437Glyph(static_cast<std::uint8_t>(byte)));
        // wcwidth answers by the current LC_CTYPE and gives -1 for an unprintable character, so
        // the locale must be set first.
        EXPECT_EQ(wcwidth(glyph), 1) << "byte " << byte;
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(Cp437, AsciiFormsArePrintableAndKeepTheBoardReadable) {
    for (int byte = 0; byte < 256; ++byte) {
        char form = cp437AsciiForm(static_cast<std::uint8_t>(byte));
        EXPECT_GE(form, 0x20) << "byte " << byte;
        EXPECT_LE(form, 0x7E) << "byte " << byte;
        if (byte >= 0x20 && byte < 0x7F) {
            EXPECT_EQ(form, static_cast<char>(byte));
        }
    }
    const struct {
        int byte;
        char form;
    } cases[] = {
        {186, '|'}, {205, '-'}, {201, '+'}, {187, '+'}, {188, '+'}, {200, '+'}, {206, '+'},
        {176, '#'}, {219, '#'}, {249, '.'}, {1, 'o'},   {2, 'O'},   {234, 'W'}, {15, '&'},
        {21, '$'},  {0, ' '},   {255, ' '}, {130, 'e'}, {27, '<'},  {26, '>'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437AsciiForm(static_cast<std::uint8_t>(c.byte)), c.form) << "byte " << c.byte;
    }
    // What can stand on the board must stay apart: blank, dot, prize, the
    // three faces, gremlin, red gremlin, ghost, and the star box's '*'.
    const int boardBytes[] = {32, 249, 64, 1, 2, 234, 15, 21, 176, '*'};
    std::set<char> forms;
    for (int byte : boardBytes) {
        // A failed insert means two board bytes share one form.
        EXPECT_TRUE(forms.insert(cp437AsciiForm(static_cast<std::uint8_t>(byte))).second)
            << "byte " << byte << " looks like another thing on the board";
    }
}

TEST(Cp437, TypedCharactersFindTheirByte) {
    // Starts past the space and skips 0x7F, since those pictures have no byte to find.
    for (int byte = 0x21; byte < 256; ++byte) {
        if (byte == 0x7F) {
            continue;
        }
        auto found = cp437ByteOf(cp437Glyph(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(found.has_value()) << "byte " << byte;
        EXPECT_EQ(*found, byte);
    }
    // Pictures of control bytes, blanks and characters outside the set are no key.
    EXPECT_FALSE(cp437ByteOf(U'\u263A').has_value());
    EXPECT_FALSE(cp437ByteOf(U'\u2302').has_value());
    EXPECT_FALSE(cp437ByteOf(U' ').has_value());
    EXPECT_FALSE(cp437ByteOf(U'\u20AC').has_value());
    // The escape character itself finds nothing, although byte 27 has a glyph, the left arrow.
    EXPECT_FALSE(cp437ByteOf(U'\x1B').has_value());
}

}  // namespace
}  // namespace vortel
