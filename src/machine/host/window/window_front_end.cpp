#include "machine/host/window/window_front_end.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "machine/host/host_signals.h"
#include "machine/host/host_time.h"

namespace vortel {

namespace {

// Without a display connection to sleep on, a wait is cut into slices this
// long so that an ending signal is seen soon.
constexpr double FALLBACK_SLICE_SECONDS = 0.05;
// A controller whose input cannot wake a wait (it has no device file to
// watch) is looked at this often: SDL reads controllers only when asked.
// Sixty looks a second feel immediate.
constexpr double PAD_LOOK_SECONDS = 1.0 / 60;

// The game's X window, and whether a request on it failed because it is no
// longer there. Xlib's error handler is one for the whole process.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};
XErrorHandler handlerBefore = nullptr;

// A window destroyed from outside (xdotool windowclose, a killed window
// manager taking it along) fails every later request on it: that is the
// window closed, not a fault that ends the program. Other errors go to the
// handler that was there before (SDL's, then Xlib's).
int onXError(Display* display, XErrorEvent* error) {
    const unsigned long window = watchedWindow.load();
    if (window != 0 && error->resourceid == window) {
        watchedWindowGone = true;
        return 0;
    }
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

// Whether a window manager runs that makes windows full screen on request
// (_NET_WM_STATE_FULLSCREEN, as SDL asks it to). Without one the request is
// never honoured and the window keeps its size.
bool windowManagerMakesFullScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    auto property = [display, root](const char* name, Atom type, long length,
                                    unsigned long& count) -> unsigned char* {
        const Atom atom = XInternAtom(display, name, True);
        Atom actualType = None;
        int format = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        count = 0;
        if (atom == None ||
            XGetWindowProperty(display, root, atom, 0, length, False, type, &actualType, &format,
                               &count, &after, &data) != Success ||
            actualType != type || format != 32) {
            if (data != nullptr) {
                XFree(data);
            }
            count = 0;
            return nullptr;
        }
        return data;
    };
    unsigned long count = 0;
    unsigned char* check = property("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, count);
    if (check == nullptr) {
        return false;
    }
    XFree(check);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    unsigned char* supported = property("_NET_SUPPORTED", XA_ATOM, 4096, count);
    if (supported == nullptr || fullScreen == None) {
        if (supported != nullptr) {
            XFree(supported);
        }
        return false;
    }
    const auto* atoms = reinterpret_cast<const Atom*>(supported);
    const bool found = std::find(atoms, atoms + count, fullScreen) != atoms + count;
    XFree(supported);
    return found;
}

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
    // Not below half the picture, nor above what it opened at on a small screen.
    int openWidth = PICTURE_WIDTH;
    int openHeight = PICTURE_HEIGHT;
    SDL_GetWindowSize(window_, &openWidth, &openHeight);
    SDL_SetWindowMinimumSize(window_, std::min(PICTURE_WIDTH / 2, openWidth),
                             std::min(PICTURE_HEIGHT / 2, openHeight));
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
        x11Window_ = info.info.x11.window;
        // The window's destruction from outside, seen as X's own event and
        // as the errors of the requests that follow it.
        watchedWindowGone = false;
        watchedWindow = x11Window_;
        XErrorHandler before = XSetErrorHandler(onXError);
        if (before != onXError) {
            handlerBefore = before;
        }
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    placePicture();
}

WindowFrontEnd::~WindowFrontEnd() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    if (x11Display_ != nullptr) {
        // The errors of a window already destroyed from outside come here
        // while the handler above still takes them, not after SDL's video
        // has stopped and put Xlib's own (which ends the process) back.
        XSync(x11Display_, False);
    }
    // video_ stops SDL's video after these.
}

double WindowFrontEnd::secondsSinceStart() const {
    return hostMonotonicSeconds() - start_;
}

void WindowFrontEnd::present(const Console& console) {
    screen_.present(console, secondsSinceStart());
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
        screen_.followPhases(now);
        show();
        if (now >= deadline) {
            return;
        }
        waitForDisplay(screen_.wakeAt(now, deadline) - now);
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
    if (gamepads_.any()) {
        std::vector<std::string> keys;
        gamepads_.look(secondsSinceStart(), keys);
        for (std::string& key : keys) {
            typed_.push(std::move(key));
        }
    }
    if (x11Window_ != 0 && watchedWindowGone) {
        closed_ = true;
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
        case SDL_SYSWMEVENT:
            if (const SDL_SysWMmsg* message = event.syswm.msg;
                message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
                message->msg.x11.event.type == DestroyNotify &&
                message->msg.x11.event.xdestroywindow.window == x11Window_) {
                closed_ = true;
            }
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's pixels are lost with the device: send them all.
            screen_.markAllChanged();
            wholeFrame_ = true;
            return;
        default:
            break;
    }
    if (std::vector<std::string> keys; gamepads_.handle(event, secondsSinceStart(), keys)) {
        for (std::string& key : keys) {
            typed_.push(std::move(key));
        }
        return;
    }
    WindowKeys::Translation translation = translator_.translate(event);
    if (translation.toggleFullScreen) {
        toggleFullScreen();
    }
    for (std::string& key : translation.keys) {
        typed_.push(std::move(key));
    }
}

void WindowFrontEnd::toggleFullScreen() {
    wholeFrame_ = true;
    if (ownFullScreen_) {
        ownFullScreen_ = false;
        SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
        SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
        return;
    }
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || x11Display_ == nullptr || windowManagerMakesFullScreen(x11Display_)) {
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // No window manager to ask (a bare X session): the window itself covers
    // the screen it is on, and goes back to its place the next time.
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
        return;
    }
    SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
    SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
    ownFullScreen_ = true;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
}

void WindowFrontEnd::show() {
    if (!screen_.anyChanged() && !wholeFrame_) {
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
    const TextModeScreen::Spans changed = screen_.takeChanged();
    const Rgb* pixels = screen_.picture().data();
    for (int row = 0; row < Console::ROWS; ++row) {
        const TextModeScreen::Span& span = changed[static_cast<std::size_t>(row)];
        if (span.empty()) {
            continue;
        }
        const SDL_Rect cells{span.first * CELL_WIDTH, row * CELL_HEIGHT,
                             (span.last - span.first + 1) * CELL_WIDTH, CELL_HEIGHT};
        SDL_UpdateTexture(texture_, &cells, pixels + cells.y * PICTURE_WIDTH + cells.x,
                          TextModePicture::PITCH);
        if (!whole) {
            const SDL_Rect onWindow{area_.x + cells.x * scale, area_.y + cells.y * scale,
                                    cells.w * scale, cells.h * scale};
            SDL_RenderCopy(renderer_, texture_, &cells, &onWindow);
        }
    }
    if (whole) {
        SDL_RenderCopy(renderer_, texture_, nullptr, &area_);
    }
    SDL_RenderPresent(renderer_);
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
        if (gamepads_.needsLooks()) {
            seconds = std::min(seconds, PAD_LOOK_SECONDS);
        }
        waits_.assign(1, pollfd{displayFd_, POLLIN, 0});
        if (const double now = secondsSinceStart(); now >= padsQuietUntil_) {
            gamepads_.addWaits(waits_);
        } else {
            seconds = std::min(seconds, padsQuietUntil_ - now);
        }
        if (!SignalWatch::waitForInput(waits_, seconds)) {
            // The display has gone: end as a hang-up does.
            throw HostSignal{SIGHUP};
        }
        if (gamepads_.takeWaits(waits_)) {
            padsQuietUntil_ = secondsSinceStart() + PAD_LOOK_SECONDS;
        }
        return;
    }
    const double slice =
        std::min({seconds, FALLBACK_SLICE_SECONDS, gamepads_.any() ? PAD_LOOK_SECONDS : seconds});
    const int milliseconds = static_cast<int>(std::ceil(slice * 1000));
    if (SDL_NumJoysticks() > 0) {
        // SDL's own wait would look at the joysticks every millisecond.
        SDL_Delay(static_cast<Uint32>(milliseconds));
    } else {
        SDL_WaitEventTimeout(nullptr, milliseconds);
    }
}

}  // namespace vortel
