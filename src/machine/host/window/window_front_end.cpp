#include "machine/host/window/window_front_end.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

#include "machine/host/host_signals.h"
#include "machine/host/host_time.h"

namespace vortel {

namespace {

// Without a display connection to sleep on, a wait is cut into slices this
// long so that an ending signal is seen soon.
constexpr double FALLBACK_SLICE_SECONDS = 0.05;
// A flip is waited for a little past its time, so the clock has passed it.
constexpr double FLIP_MARGIN_SECONDS = 1e-6;

}  // namespace

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<SdlSubsystem> video, SDL_Window* window,
                               SDL_Renderer* renderer, SDL_Texture* texture)
    : video_(std::move(video)),
      window_(window),
      renderer_(renderer),
      texture_(texture),
      start_(hostMonotonicSeconds()) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer_, &info) == 0) {
        keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH / 2, PICTURE_HEIGHT / 2);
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
    picture_.draw(shown_.cells(), cursor_, phases_);
}

WindowFrontEnd::~WindowFrontEnd() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // video_ stops SDL's video after these.
}

double WindowFrontEnd::secondsSinceStart() const {
    return hostMonotonicSeconds() - start_;
}

void WindowFrontEnd::present(const Console& console) {
    if (shown_.update(console,
                      [this](int row, int column, const Cell&) { redrawCell(row, column); })) {
        blinkingCells_ = static_cast<int>(
            std::count_if(shown_.cells().begin(), shown_.cells().end(), blinkChangesCell));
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
                if (shown_.at(row, column).blink) {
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
    picture_.drawCell(row, column, shown_.at(row, column), phases_.glyphsOn, underline);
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

}  // namespace vortel
