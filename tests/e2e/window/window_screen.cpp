// The window checks' hands and eyes on vortel-window under X.
//
//     window_screen read SHOT.ppm
// Reads the console back from a screenshot (a binary PPM, as ImageMagick's
// convert writes it): each of the 2000 cells must be, pixel for pixel, the
// renderer's picture of some byte in some colours, or the reading fails.
// Prints the 25 rows as UTF-8 text, then the 25 rows of colours, one "FB"
// pair of hex digits per cell ("-" for a colour a cell does not show).
//
//     window_screen close WINDOW_ID
// Asks the window to close as a window manager's close button does.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include <cstdlib>

#include "machine/host/cp437.h"
#include "machine/host/window/pc_font.h"
#include "machine/host/window/text_mode_picture.h"

namespace vortel {
namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The next number of a PPM header, past blanks and # comments.
std::optional<int> headerNumber(std::istream& in) {
    for (int c = in.peek(); in && (std::isspace(c) || c == '#'); c = in.peek()) {
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else {
            in.get();
        }
    }
    int value = 0;
    if (!(in >> value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Image> readPpm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') {
        return std::nullopt;
    }
    const auto width = headerNumber(in);
    const auto height = headerNumber(in);
    const auto maxValue = headerNumber(in);
    if (!width || !height || maxValue != 255 || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    in.get();
    Image image{*width, *height, {}};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(image.width * image.height * 3));
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        image.pixels.push_back(Rgb{bytes[i]} << 16 | Rgb{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
    return image;
}

std::optional<int> paletteIndex(Rgb colour) {
    for (int i = 0; i < 16; ++i) {
        if (PC_PALETTE[static_cast<std::size_t>(i)] == colour) {
            return i;
        }
    }
    return std::nullopt;
}

// A cell's shape: 16 rows of nine bits, the ninth the lowest.
using Shape = std::array<unsigned, CELL_HEIGHT>;

Shape shapeOf(std::uint8_t byte) {
    Shape shape{};
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        const unsigned bits = PC_FONT[byte][static_cast<std::size_t>(y)];
        shape[static_cast<std::size_t>(y)] =
            bits << 1 | (repeatsEighthColumn(byte) ? (bits & 1U) : 0U);
    }
    return shape;
}

struct Reading {
    std::uint8_t byte = ' ';
    int foreground = -1;  // -1: not shown
    int background = 0;
};

class ScreenReader {
  public:
    ScreenReader() {
        for (int byte = 255; byte >= 0; --byte) {
            // The lowest byte of those drawn alike: 0x20 for every blank.
            shapes_[shapeOf(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
        }
    }

    // The cell whose pixels these are, if the renderer draws any so.
    std::optional<Reading> read(const std::array<Rgb, CELL_WIDTH * CELL_HEIGHT>& pixels) const {
        std::map<Rgb, int> counts;
        for (Rgb pixel : pixels) {
            ++counts[pixel];
        }
        if (counts.size() == 1) {
            const auto colour = paletteIndex(counts.begin()->first);
            if (!colour) {
                return std::nullopt;
            }
            // One colour: a blank on it, or a full block in a bright colour.
            return *colour < 8 ? Reading{' ', -1, *colour} : Reading{0xDB, *colour, -1};
        }
        if (counts.size() != 2) {
            return std::nullopt;
        }
        auto first = counts.begin();
        auto second = std::next(first);
        // The background is most often the colour of more pixels.
        if (first->second < second->second) {
            std::swap(first, second);
        }
        for (auto [background, foreground] : {std::pair{first, second}, {second, first}}) {
            const auto bg = paletteIndex(background->first);
            const auto fg = paletteIndex(foreground->first);
            if (!bg || !fg || *bg >= 8) {
                continue;
            }
            Shape shape{};
            for (int y = 0; y < CELL_HEIGHT; ++y) {
                for (int x = 0; x < CELL_WIDTH; ++x) {
                    if (pixels[static_cast<std::size_t>(y * CELL_WIDTH + x)] == foreground->first) {
                        shape[static_cast<std::size_t>(y)] |= 1U << (8 - x);
                    }
                }
            }
            if (auto found = shapes_.find(shape); found != shapes_.end()) {
                return Reading{found->second, *fg, *bg};
            }
        }
        return std::nullopt;
    }

  private:
    std::map<Shape, std::uint8_t> shapes_;
};

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

char hexDigit(int value) {
    return value < 0 ? '-' : "0123456789ABCDEF"[value];
}

int closeWindow(const char* id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "window_screen: no display\n";
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(id, nullptr, 0));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}

int readScreen(const char* path) {
    const std::optional<Image> image = readPpm(path);
    if (!image) {
        std::cerr << "window_screen: " << path << " is not a binary PPM\n";
        return 2;
    }
    // The picture at the largest whole scale that fits, centred on black.
    const int scale = std::min(image->width / PICTURE_WIDTH, image->height / PICTURE_HEIGHT);
    if (scale < 1) {
        std::cerr << "window_screen: a " << image->width << "x" << image->height
                  << " picture is smaller than the screen\n";
        return 2;
    }
    const int left = (image->width - PICTURE_WIDTH * scale) / 2;
    const int top = (image->height - PICTURE_HEIGHT * scale) / 2;
    int wrong = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const bool inside = x >= left && x < left + PICTURE_WIDTH * scale && y >= top &&
                                y < top + PICTURE_HEIGHT * scale;
            const Rgb pixel = image->at(x, y);
            // Every screen pixel is a square of scale x scale window pixels.
            const Rgb wanted = inside ? image->at(left + (x - left) / scale * scale,
                                                  top + (y - top) / scale * scale)
                                      : 0x000000;
            wrong += static_cast<int>(pixel != wanted);
        }
    }
    if (wrong != 0) {
        std::cerr << "window_screen: " << wrong << " pixels are not the scaled picture on black\n";
        return 1;
    }
    ScreenReader reader;
    std::ostringstream text;
    std::ostringstream colours;
    int unread = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            std::array<Rgb, CELL_WIDTH * CELL_HEIGHT> pixels{};
            for (int y = 0; y < CELL_HEIGHT; ++y) {
                for (int x = 0; x < CELL_WIDTH; ++x) {
                    pixels[static_cast<std::size_t>(y * CELL_WIDTH + x)] =
                        image->at(left + ((column - 1) * CELL_WIDTH + x) * scale,
                                  top + ((row - 1) * CELL_HEIGHT + y) * scale);
                }
            }
            const std::optional<Reading> cell = reader.read(pixels);
            if (!cell) {
                std::cerr << "window_screen: the cell at row " << row << ", column " << column
                          << " is no glyph of the font in the palette's colours\n";
                ++unread;
                text << '?';
                colours << "??";
                continue;
            }
            text << utf8(cell->byte == ' ' ? U' ' : cp437Glyph(cell->byte));
            colours << hexDigit(cell->foreground) << hexDigit(cell->background);
        }
        text << '\n';
        colours << '\n';
    }
    std::cout << text.str() << colours.str();
    return unread == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vortel

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    if (what == "read") {
        return vortel::readScreen(argv[2]);
    }
    if (what == "close") {
        return vortel::closeWindow(argv[2]);
    }
    std::cerr << "usage: window_screen read SHOT.ppm | window_screen close WINDOW_ID\n";
    return 2;
}
