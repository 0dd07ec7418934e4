#include "machine/host/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/keys.h"

namespace vortel {
namespace {

// What the page hands over for each kind of key, and what the game reads.
TEST(WebKeys, CharactersControlCodesAndScanCodes) {
    const struct {
        int fromPage;
        std::string key;
    } cases[] = {
        {'y', "y"},
        {'N', "N"},
        {' ', " "},
        {ENTER_CHAR, std::string(1, ENTER_CHAR)},
        {ESC_CHAR, std::string(1, ESC_CHAR)},
        {TAB_CHAR, std::string(1, TAB_CHAR)},
        {BACKSPACE_CHAR, std::string(1, BACKSPACE_CHAR)},
        {23, std::string(1, '\x17')},  // Ctrl+W
        {-72, extendedKey(ScanCode::Up)},
        {-76, extendedKey(ScanCode::KeypadCentre)},
        {-83, extendedKey(ScanCode::Delete)},
        {-15, extendedKey(ScanCode::ShiftTab)},
        {-68, extendedKey(ScanCode::F10)},
        {0xE9, std::string(1, '\x82')},    // é, code page 437's 130
        {0x00A3, std::string(1, '\x9C')},  // £
    };
    for (const auto& c : cases) {
        EXPECT_EQ(webKeyText(c.fromPage), c.key) << c.fromPage;
    }
}

TEST(WebKeys, WhatThePcCannotTypeIsNoKey) {
    EXPECT_EQ(webKeyText(0), "");
    EXPECT_EQ(webKeyText(0x7F), "");
    EXPECT_EQ(webKeyText(0x20AC), "");  // the euro sign
    EXPECT_EQ(webKeyText(0x1F600), "");
    EXPECT_EQ(webKeyText(-256), "");
}

}  // namespace
}  // namespace vortel
