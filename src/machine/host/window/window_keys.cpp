/*
 * Turns SDL key events into the strings the game reads, one string per key. A key press goes
 * through translate's full-screen check and then keyDownText, which answers only for keys that
 * make no text; a text input event goes through textInputKeys, which decodes UTF-8 into code page
 * 437 bytes. A keypad key can arrive by both paths, so translate remembers its character for one
 * event and drops a text that merely repeats it. Events must therefore be passed in the order SDL
 * gives them.
 */
#include "machine/host/window/window_keys.h"

#include "machine/host/cp437.h"
#include "machine/keys.h"

namespace vortel {

namespace {

struct KeypadKey {
    SDL_Scancode scancode;
    ScanCode withoutNumLock;
    char withNumLock;
};

// Keypad Enter is not here: keyDownText's switch answers it the same with Num Lock on or off.
constexpr KeypadKey KEYPAD[] = {
    {SDL_SCANCODE_KP_7, ScanCode::Home, '7'},         {SDL_SCANCODE_KP_8, ScanCode::Up, '8'},
    {SDL_SCANCODE_KP_9, ScanCode::PageUp, '9'},       {SDL_SCANCODE_KP_4, ScanCode::Left, '4'},
    {SDL_SCANCODE_KP_5, ScanCode::KeypadCentre, '5'}, {SDL_SCANCODE_KP_6, ScanCode::Right, '6'},
    {SDL_SCANCODE_KP_1, ScanCode::End, '1'},          {SDL_SCANCODE_KP_2, ScanCode::Down, '2'},
    {SDL_SCANCODE_KP_3, ScanCode::PageDown, '3'},     {SDL_SCANCODE_KP_0, ScanCode::Insert, '0'},
    {SDL_SCANCODE_KP_PERIOD, ScanCode::Delete, '.'},
};

const KeypadKey* keypadKey(SDL_Scancode scancode) {
    for (const KeypadKey& key : KEYPAD) {
        if (key.scancode == scancode) {
            return &key;
        }
    }
    return nullptr;
}

// The keypad gives digits when Num Lock is on, and Shift turns that round
// for as long as it is held, as on the PC.
bool keypadGivesDigits(Uint16 modifiers) {
    // Each mask is reduced to true or false first, since the two bits differ in value and
    // comparing them raw would call "both on" unequal.
    return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0);
}

bool togglesFullScreen(SDL_Scancode scancode, Uint16 modifiers) {
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_RETURN2 ||
                       scancode == SDL_SCANCODE_KP_ENTER;
    return scancode == SDL_SCANCODE_F11 || (enter && (modifiers & KMOD_ALT) != 0);
}

std::string character(char value) {
    return std::string(1, value);
}

// The next code point of `text`, moving past it; U+FFFD for a broken one.
// (SDL_iconv_string drops all the text after a stray byte, and with it the
// keys typed after it.)
char32_t nextCodePoint(const unsigned char*& text) {
    // The caller must not be at the terminator, as this byte is consumed unchecked. For example C3
    // A9 gives 3 from the lead byte, then 3 * 64 + 0x29 = 0xE9.
    const unsigned lead = *text++;
    int more = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        value = lead & 0x07;
    } else {
        return U'\uFFFD';
    }
    for (; more > 0; --more) {
        // The byte that breaks a sequence is not consumed, so it starts the next character. The
        // terminating zero fails this test too, which keeps a cut-off sequence from running past
        // the end.
        if ((*text & 0xC0) != 0x80) {
            return U'\uFFFD';
        }
        value = (value << 6) | (*text++ & 0x3F);
    }
    return value;
}

}  // namespace

std::string keyDownText(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
    if (const KeypadKey* pad = keypadKey(scancode); pad != nullptr) {
        // With digits on, the key's text input carries the digit.
        return keypadGivesDigits(modifiers) ? std::string{} : extendedKey(pad->withoutNumLock);
    }
    // The bounds keep functionKey's argument in 0..9: F3 gives 2 and so scan code 61.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return extendedKey(functionKey(scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return character(ENTER_CHAR);
        case SDL_SCANCODE_ESCAPE:
            return character(ESC_CHAR);
        case SDL_SCANCODE_BACKSPACE:
            return character(BACKSPACE_CHAR);
        case SDL_SCANCODE_TAB:
            return (modifiers & KMOD_SHIFT) != 0 ? extendedKey(ScanCode::ShiftTab)
                                                 : character(TAB_CHAR);
        case SDL_SCANCODE_HOME:
            return extendedKey(ScanCode::Home);
        case SDL_SCANCODE_UP:
            return extendedKey(ScanCode::Up);
        case SDL_SCANCODE_PAGEUP:
            return extendedKey(ScanCode::PageUp);
        case SDL_SCANCODE_LEFT:
            return extendedKey(ScanCode::Left);
        case SDL_SCANCODE_RIGHT:
            return extendedKey(ScanCode::Right);
        case SDL_SCANCODE_END:
            return extendedKey(ScanCode::End);
        case SDL_SCANCODE_DOWN:
            return extendedKey(ScanCode::Down);
        case SDL_SCANCODE_PAGEDOWN:
            return extendedKey(ScanCode::PageDown);
        case SDL_SCANCODE_INSERT:
            return extendedKey(ScanCode::Insert);
        case SDL_SCANCODE_DELETE:
            return extendedKey(ScanCode::Delete);
        default:
            break;
    }
    // Ctrl with a letter makes no text; the terminal gives its control code.
    if (key >= SDLK_a && key <= SDLK_z && (modifiers & KMOD_CTRL) != 0 &&
        (modifiers & KMOD_ALT) == 0) {
        // Ctrl+A gives 1 and Ctrl+Z 26, so Ctrl+M gives 13, the same as Enter.
        return character(static_cast<char>(key - SDLK_a + 1));
    }
    return {};
}

std::vector<std::string> textInputKeys(const char* utf8) {
    std::vector<std::string> keys;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        const char32_t value = nextCodePoint(text);
        // Printable ASCII is its own byte. Anything else needs a byte of 0x80 or more, because a
        // lower one would read as a control key, such as 13 for Enter.
        if (value >= 0x20 && value < 0x7F) {
            keys.push_back(character(static_cast<char>(value)));
        } else if (auto byte = cp437ByteOf(value); byte && *byte >= 0x80) {
            keys.push_back(character(static_cast<char>(*byte)));
        }
    }
    return keys;
}

WindowKeys::Translation WindowKeys::translate(const SDL_Event& event) {
    Translation result;
    // Taken and cleared before the event's type is looked at, so the echo lasts for just the next
    // event and a 7 typed later still counts.
    const char echo = keypadEcho_;
    keypadEcho_ = 0;
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& key = event.key.keysym;
        if (togglesFullScreen(key.scancode, key.mod)) {
            // A held key's repeats do not toggle again, yet they return here too, so Alt+Enter
            // never reaches the game as Enter.
            result.toggleFullScreen = event.key.repeat == 0;
            return result;
        }
        std::string text = keyDownText(key.sym, key.scancode, key.mod);
        // Non-empty text means the key went out as a scan code: keypad 7 gives Home and leaves '7'
        // here to be matched.
        if (const KeypadKey* pad = keypadKey(key.scancode); pad != nullptr && !text.empty()) {
            keypadEcho_ = pad->withNumLock;
        }
        if (!text.empty()) {
            result.keys.push_back(std::move(text));
        }
    } else if (event.type == SDL_TEXTINPUT) {
        // The text of a keypad key already given as its scan code (the
        // display's Num Lock and SDL's disagreed): the key counts once.
        if (echo != 0 && event.text.text[0] == echo && event.text.text[1] == '\0') {
            return result;
        }
        result.keys = textInputKeys(event.text.text);
    }
    return result;
}

}  // namespace vortel
