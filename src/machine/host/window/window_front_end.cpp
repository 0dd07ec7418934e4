#include "machine/host/window/window_front_end.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "machine/host/host_run.h"
#include "machine/host/host_signals.h"
#include "machine/host/sdl_subsystem.h"
#include "machine/host/window/pc_font.h"
#include "machine/platform.h"

namespace vortel {

namespace {

constexpr const char* TITLE = "VORTEL";
// Room left on the screen for the window's frame and title bar.
constexpr int FRAME_ALLOWANCE_X = 16;
constexpr int FRAME_ALLOWANCE_Y = 64;
// Without a display connection to sleep on, a wait is cut into slices this
// long so that an ending signal is seen soon.
constexpr double FALLBACK_SLICE_SECONDS = 0.05;
// A flip is waited for a little past its time, so the clock has passed it.
constexpr double FLIP_MARGIN_SECONDS = 1e-6;

constexpr const char* TERMINAL_ADVICE = "; vortel plays the game in a terminal";

std::string openingProblem(const std::string& what) {
    return "no window can be opened (" + what + ": " + SDL_GetError() + ")" + TERMINAL_ADVICE;
}

// The window systems to try, from the display the session names: SDL would
// otherwise fall back to drivers that show nothing (offscreen, dummy) or
// take over the whole console. Empty when the player chose one
// (SDL_VIDEODRIVER) or when there is no display at all.
std::string windowSystems() {
    std::string systems;
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            if (!systems.empty()) {
                systems += ',';
            }
            systems += driver;
        }
    }
    return systems;
}

// The largest whole scale of the picture that fits `width` x `height`.
int wholeScale(int width, int height) {
    return std::min(width / PICTURE_WIDTH, height / PICTURE_HEIGHT);
}

// Whether the renderer is OpenGL drawn by the processor (Mesa's llvmpipe,
// as under Xvfb or without a graphics driver): SDL's own software renderer
// draws this picture with a fraction of the work and no thread per core.
bool drawsGlOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name =
        getString == nullptr ? nullptr : reinterpret_cast<const char*>(getString(GL_RENDERER_NAME));
    if (name == nullptr) {
        return false;
    }
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, software) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether the X display can give OpenGL a graphics card at all: without
// direct rendering (Xvfb, a display over ssh) OpenGL is the processor's,
// and finding that out by making a context costs a good part of the start.
bool displayMayRenderDirectly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error) != 0) {
            return true;
        }
    }
    return false;
}

// The renderer: the graphics driver's, unless the processor would draw it
// anyway; the player's own choice (SDL_RENDER_DRIVER) stands.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!chosen && !displayMayRenderDirectly(window)) {
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && !chosen && drawsGlOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// The player's face as the window's icon.
void setIcon(SDL_Window* window) {
    constexpr int SIZE = 32;
    constexpr std::uint8_t FACE = 0x02;
    constexpr Uint32 OPAQUE = 0xFF000000U;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return;
    }
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // The 8x16 glyph at twice its size, centred.
            const int gx = (x - 8) / 2;
            const int gy = y / 2;
            const bool set = x >= 8 && gx < 8 && (PC_FONT[FACE][gy] & (0x80U >> gx)) != 0;
            pixels[y * pitch + x] = OPAQUE | PC_PALETTE[set ? WHITE : BLUE];
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

WindowOpening openWindowFrontEnd() {
    WindowOpening opening;
    std::string systems;
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        systems = windowSystems();
        if (systems.empty()) {
            opening.problem = std::string(
                                  "no window can be opened: there is no display "
                                  "(neither DISPLAY nor WAYLAND_DISPLAY is set)") +
                              TERMINAL_ADVICE;
            return opening;
        }
    }
    auto video = std::make_unique<SdlSubsystem>(
        SDL_INIT_VIDEO, SdlSubsystem::Hints{
                            {SDL_HINT_VIDEODRIVER,
                             systems.empty() ? SDL_GetHint(SDL_HINT_VIDEODRIVER) : systems.c_str()},
                            {SDL_HINT_RENDER_SCALE_QUALITY, "nearest"},
                            {SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"},
                            // A game in a window among others: the desktop keeps composing it.
                            {SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0"},
                            // The software renderer's pixels go straight to the display, not
                            // through an OpenGL texture that the processor would draw again.
                            {SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"},
                        });
    if (!video->started()) {
        const char* display = std::getenv("DISPLAY");
        opening.problem = std::string("no window can be opened on the display ") +
                          (display != nullptr ? display : "of the session") +
                          " (SDL: " + video->problem() + ")" + TERMINAL_ADVICE;
        return opening;
    }
    int scale = 1;
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::max(1, wholeScale(usable.w - FRAME_ALLOWANCE_X, usable.h - FRAME_ALLOWANCE_Y));
    }
    SDL_Window* window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          PICTURE_WIDTH * scale, PICTURE_HEIGHT * scale,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        opening.problem = openingProblem("SDL made none");
        return opening;
    }
    SDL_Renderer* renderer = createRenderer(window);
    SDL_Texture* texture = renderer == nullptr ? nullptr
                                               : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                                   SDL_TEXTUREACCESS_STREAMING,
                                                                   PICTURE_WIDTH, PICTURE_HEIGHT);
    if (texture == nullptr) {
        opening.problem = openingProblem("SDL has no renderer for it");
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_DestroyWindow(window);
        return opening;
    }
    opening.frontEnd.reset(new WindowFrontEnd(std::move(video), window, renderer, texture));
    return opening;
}

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<SdlSubsystem> video, SDL_Window* window,
                               SDL_Renderer* renderer, SDL_Texture* texture)
    : video_(std::move(video)),
      window_(window),
      renderer_(renderer),
      texture_(texture),
      start_(Clock::now()) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer_, &info) == 0) {
        keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH / 2, PICTURE_HEIGHT / 2);
    setIcon(window_);
    // Only the keyboard and the window's own events matter.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                        SDL_KEYUP, SDL_TEXTEDITING}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StartTextInput();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        x11Display_ = info.info.x11.display;
        displayFd_ = ConnectionNumber(x11Display_);
    }
    placePicture();
    picture_.draw(cells_, cursor_, phases_);
}

WindowFrontEnd::~WindowFrontEnd() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // video_ stops SDL's video after these.
}

double WindowFrontEnd::secondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void WindowFrontEnd::present(const Console& console) {
    if (!cellsValid_ || console.revision() != revision_) {
        const ScreenCells now = screenCells(console);
        for (int row = 1; row <= Console::ROWS; ++row) {
            for (int column = 1; column <= Console::COLUMNS; ++column) {
                Cell& shown = cells_[cellIndex(row, column)];
                const Cell& wanted = now[cellIndex(row, column)];
                if (!cellsValid_ || shown != wanted) {
                    blinkingCells_ += static_cast<int>(blinkChangesCell(wanted)) -
                                      static_cast<int>(cellsValid_ && blinkChangesCell(shown));
                    shown = wanted;
                    redrawCell(row, column);
                }
            }
        }
        cellsValid_ = true;
        revision_ = console.revision();
    }
    const TextCursor cursor{console.cursorRow(), console.cursorColumn(), console.cursorShown()};
    if (cursor != cursor_) {
        const TextCursor before = cursor_;
        cursor_ = cursor;
        redrawCell(before.row, before.column);
        redrawCell(cursor_.row, cursor_.column);
    }
    followPhases(secondsSinceStart());
    show();
}

void WindowFrontEnd::takeKeys(KeyBuffer& keys) {
    takeEvents();
    if (closed_) {
        throw HostClosed{};
    }
    while (!typed_.empty()) {
        keys.push(typed_.pop());
    }
}

void WindowFrontEnd::sleep(double seconds) {
    const double deadline = secondsSinceStart() + std::max(seconds, 0.0);
    for (;;) {
        takeEvents();
        if (closed_) {
            throw HostClosed{};
        }
        if (!typed_.empty() || SignalWatch::endingSignal() != 0) {
            return;
        }
        const double now = secondsSinceStart();
        followPhases(now);
        show();
        if (now >= deadline) {
            return;
        }
        double wake = deadline;
        if (std::optional<double> flip = nextFlip(now)) {
            wake = std::min(wake, *flip);
        }
        waitForDisplay(wake - now);
    }
}

void WindowFrontEnd::bell() {
    if (x11Display_ != nullptr) {
        // The desktop's own bell, as a terminal window rings it.
        XBell(x11Display_, 0);
        XFlush(x11Display_);
    } else {
        SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    }
}

void WindowFrontEnd::repaintAll() {
    wholeFrame_ = true;
}

void WindowFrontEnd::takeEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event);
    }
}

void WindowFrontEnd::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    placePicture();
                    wholeFrame_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    wholeFrame_ = true;
                    break;
                default:
                    break;
            }
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's pixels are lost with the device: send them all.
            changed_.fill(Span{0, Console::COLUMNS - 1});
            anyChanged_ = true;
            wholeFrame_ = true;
            return;
        default:
            break;
    }
    WindowKeys::Translation translation = translator_.translate(event);
    if (translation.toggleFullScreen) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        wholeFrame_ = true;
    }
    for (std::string& key : translation.keys) {
        typed_.push(std::move(key));
    }
}

void WindowFrontEnd::followPhases(double seconds) {
    const BlinkPhases phases = blinkPhasesAt(seconds);
    if (phases == phases_) {
        return;
    }
    const BlinkPhases before = phases_;
    phases_ = phases;
    if (phases.glyphsOn != before.glyphsOn && blinkingCells_ > 0) {
        for (int row = 1; row <= Console::ROWS; ++row) {
            for (int column = 1; column <= Console::COLUMNS; ++column) {
                if (cells_[cellIndex(row, column)].blink) {
                    redrawCell(row, column);
                }
            }
        }
    }
    if (phases.cursorOn != before.cursorOn && cursor_.shown) {
        redrawCell(cursor_.row, cursor_.column);
    }
}

std::optional<double> WindowFrontEnd::nextFlip(double seconds) const {
    auto flipAfter = [seconds](double half) {
        return (std::floor(seconds / half) + 1) * half + FLIP_MARGIN_SECONDS;
    };
    std::optional<double> next;
    if (blinkingCells_ > 0) {
        next = flipAfter(BLINK_HALF_SECONDS);
    }
    if (cursor_.shown) {
        const double flip = flipAfter(CURSOR_HALF_SECONDS);
        next = next ? std::min(*next, flip) : flip;
    }
    return next;
}

void WindowFrontEnd::redrawCell(int row, int column) {
    const bool underline =
        cursor_.shown && phases_.cursorOn && cursor_.row == row && cursor_.column == column;
    picture_.drawCell(row, column, cells_[cellIndex(row, column)], phases_.glyphsOn, underline);
    Span& span = changed_[static_cast<std::size_t>(row - 1)];
    span.first = std::min(span.first, column - 1);
    span.last = std::max(span.last, column - 1);
    anyChanged_ = true;
}

void WindowFrontEnd::show() {
    if (!anyChanged_ && !wholeFrame_) {
        return;
    }
    // Only a whole scale maps a cell onto whole window pixels.
    const bool wholeScale = area_.w % PICTURE_WIDTH == 0 && area_.h % PICTURE_HEIGHT == 0;
    const int scale = area_.w / PICTURE_WIDTH;
    const bool whole = wholeFrame_ || !keepsFrame_ || !wholeScale;
    if (whole) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (int row = 0; row < Console::ROWS; ++row) {
        Span& span = changed_[static_cast<std::size_t>(row)];
        if (span.first > span.last) {
            continue;
        }
        const SDL_Rect cells{span.first * CELL_WIDTH, row * CELL_HEIGHT,
                             (span.last - span.first + 1) * CELL_WIDTH, CELL_HEIGHT};
        SDL_UpdateTexture(texture_, &cells, picture_.data() + cells.y * PICTURE_WIDTH + cells.x,
                          TextModePicture::PITCH);
        if (!whole) {
            const SDL_Rect onWindow{area_.x + cells.x * scale, area_.y + cells.y * scale,
                                    cells.w * scale, cells.h * scale};
            SDL_RenderCopy(renderer_, texture_, &cells, &onWindow);
        }
        span = Span{};
    }
    if (whole) {
        SDL_RenderCopy(renderer_, texture_, nullptr, &area_);
    }
    SDL_RenderPresent(renderer_);
    anyChanged_ = false;
    wholeFrame_ = false;
}

void WindowFrontEnd::placePicture() {
    int width = PICTURE_WIDTH;
    int height = PICTURE_HEIGHT;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const int scale = wholeScale(width, height);
    if (scale >= 1) {
        area_.w = PICTURE_WIDTH * scale;
        area_.h = PICTURE_HEIGHT * scale;
    } else {
        // A window smaller than the picture: shrunk to fit, proportions kept.
        const double fit = std::min(static_cast<double>(width) / PICTURE_WIDTH,
                                    static_cast<double>(height) / PICTURE_HEIGHT);
        area_.w = std::max(1, static_cast<int>(PICTURE_WIDTH * fit));
        area_.h = std::max(1, static_cast<int>(PICTURE_HEIGHT * fit));
    }
    area_.x = (width - area_.w) / 2;
    area_.y = (height - area_.h) / 2;
}

void WindowFrontEnd::waitForDisplay(double seconds) {
    if (displayFd_ >= 0) {
        if (!SignalWatch::waitForInput(displayFd_, seconds)) {
            // The display has gone: end as a hang-up does.
            throw HostSignal{SIGHUP};
        }
        return;
    }
    const double slice = std::min(seconds, FALLBACK_SLICE_SECONDS);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(slice * 1000)));
}

int runInWindow(int (*program)(Machine&)) {
    return runOnHost(program, []() -> std::unique_ptr<FrontEnd> {
        WindowOpening opening = openWindowFrontEnd();
        if (opening.frontEnd == nullptr) {
            throw std::runtime_error(opening.problem);
        }
        return std::unique_ptr<FrontEnd>(std::move(opening.frontEnd));
    });
}

}  // namespace vortel
