// The game's icon, drawn by make_icon.py at build time from the PC font's
// face glyph: the same picture, at its largest size, as the icons installed
// for the desktop's menu.
#pragma once

#include <array>

#include "machine/host/window/text_mode_picture.h"

namespace vortel {

constexpr int WINDOW_ICON_SIZE = 64;
// Rows top first, each pixel 0xRRGGBB.
extern const std::array<Rgb, WINDOW_ICON_SIZE * WINDOW_ICON_SIZE> WINDOW_ICON;

}  // namespace vortel
