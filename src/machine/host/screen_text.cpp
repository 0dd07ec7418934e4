/*
 * Gathers each row's bytes into a word until a cell parts them, judges the word while it is still
 * in the screen's bytes, and converts it to UTF-8 only when it is kept. No state outlives a call,
 * and a word never runs on from one row into the next.
 */
#include "machine/host/screen_text.h"

#include <cctype>
#include <string>

#include "machine/host/cp437.h"

namespace vortel {

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x21;
constexpr unsigned char LAST_PRINTABLE = 0x7E;
// The accented letters and the currency signs that follow ASCII.
constexpr unsigned char FIRST_ACCENTED = 0x80;
constexpr unsigned char LAST_ACCENTED = 0xA5;

bool inWords(unsigned char byte) {
    return (byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE && byte != '[' && byte != ']') ||
           (byte >= FIRST_ACCENTED && byte <= LAST_ACCENTED);
}

// Holds for code points below 0x10000, in one to three bytes: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A word in the screen's bytes counts when it holds a letter or a digit.
bool hasLetterOrDigit(const std::string& bytes) {
    for (char c : bytes) {
        // isalnum is undefined for a negative char, hence the unsigned byte.
        const auto byte = static_cast<unsigned char>(c);
        // No upper bound is needed, as inWords admits nothing above LAST_ACCENTED; a currency sign
        // alone counts too.
        if (std::isalnum(byte) != 0 || byte >= FIRST_ACCENTED) {
            return true;
        }
    }
    return false;
}

std::string rowWords(const Console& console, int row) {
    std::string line;
    std::string word;
    auto endWord = [&] {
        if (hasLetterOrDigit(word)) {
            line += line.empty() ? "" : " ";
            for (char c : word) {
                appendUtf8(line, cp437Glyph(static_cast<std::uint8_t>(c)));
            }
        }
        word.clear();
    };
    for (int column = 1; column <= Console::COLUMNS; ++column) {
        const unsigned char byte = console.cell(row, column).byte;
        if (inWords(byte)) {
            word += static_cast<char>(byte);
        } else {
            endWord();
        }
    }
    // A word that reaches the last column has no parting cell after it.
    endWord();
    return line;
}

}  // namespace

std::string screenWords(const Console& console) {
    std::string text;
    for (int row = 1; row <= Console::ROWS; ++row) {
        if (std::string line = rowWords(console, row); !line.empty()) {
            // The break goes before a row, so skipped rows leave no empty line and none ends the
            // text.
            text += (text.empty() ? "" : "\n") + line;
        }
    }
    return text;
}

}  // namespace vortel
