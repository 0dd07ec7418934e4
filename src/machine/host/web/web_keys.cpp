#include "machine/host/web/web_keys.h"

#include "machine/host/cp437.h"

namespace vortel {

namespace {

constexpr int ASCII_END = 0x7F;
constexpr int HIGHEST_SCAN_CODE = 0xFF;
constexpr int FIRST_UPPER_BYTE = 0x80;

}  // namespace

std::string webKeyText(int key) {
    if (key < 0) {
        if (-key > HIGHEST_SCAN_CODE) {
            return {};
        }
        return std::string{'\0', static_cast<char>(-key)};
    }
    if (key == 0 || key == ASCII_END) {
        return {};
    }
    if (key < ASCII_END) {
        // Control codes come only from the keys that make them (Enter, Esc,
        // Tab, Backspace, Ctrl+letter); the page never sends the others.
        return std::string(1, static_cast<char>(key));
    }
    if (auto byte = cp437ByteOf(static_cast<char32_t>(key)); byte && *byte >= FIRST_UPPER_BYTE) {
        return std::string(1, static_cast<char>(*byte));
    }
    return {};
}

}  // namespace vortel
