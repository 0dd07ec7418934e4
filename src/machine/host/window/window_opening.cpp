#include "machine/host/window/window_opening.h"

// Before X11's headers, whose None would clash with the game's own names.
#include "machine/host/host_messages.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "machine/host/host_signals.h"
#include "machine/host/host_time.h"
#include "machine/host/sdl_subsystem.h"
#include "machine/host/window/text_mode_picture.h"
#include "machine/host/window/window_icon.h"

namespace vortel {

namespace {

constexpr const char* TITLE = "VORTEL";
// Room left on the screen for the window's frame and title bar.
constexpr int FRAME_ALLOWANCE_X = 16;
constexpr int FRAME_ALLOWANCE_Y = 64;
constexpr const char* TERMINAL_ADVICE = "; vortel plays the game in a terminal";
// How long the display has to let the window open before it is given up.
constexpr double OPENING_DEADLINE_SECONDS = 10.0;
constexpr int FAILURE_STATUS = 1;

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
    const bool chosen = !SdlSubsystem::hint(SDL_HINT_RENDER_DRIVER).empty();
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
    constexpr int SIZE = WINDOW_ICON_SIZE;
    constexpr Uint32 OPAQUE = 0xFF000000U;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return;
    }
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            pixels[y * pitch + x] = OPAQUE | WINDOW_ICON[y * SIZE + x];
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The opening waits on the display's answers in calls that carry on
// through signals, and a display that accepts and never answers would keep
// it there for ever. So it runs with the ending signals held off, and this
// watch, on a thread of its own, takes them: one that comes kills the
// program by that signal at once (nothing is on the screen to give back
// yet), and a display that has not let the window open by the deadline is
// given up with a line on `errors`, status 1.
class OpeningWatch {
  public:
    explicit OpeningWatch(int errors) : errors_(errors) {
        if (pipe2(done_, O_CLOEXEC) != 0) {
            done_[0] = done_[1] = -1;
            return;
        }
        watcher_ = std::thread([this] { watch(); });
    }
    ~OpeningWatch() {
        if (watcher_.joinable()) {
            const char done = 0;
            ssize_t ignored = write(done_[1], &done, 1);
            (void)ignored;
            watcher_.join();
            close(done_[0]);
            close(done_[1]);
        }
    }
    OpeningWatch(const OpeningWatch&) = delete;
    OpeningWatch& operator=(const OpeningWatch&) = delete;

  private:
    void watch() const {
        const double until = hostMonotonicSeconds() + OPENING_DEADLINE_SECONDS;
        for (;;) {
            const double left = until - hostMonotonicSeconds();
            const bool done = left > 0 && SignalWatch::waitForEnding(done_[0], left);
            if (int signal = SignalWatch::endingSignal(); signal != 0) {
                dieOfSignal(signal);
            }
            if (done) {
                return;
            }
            if (left <= 0) {
                giveUp();
            }
        }
    }
    [[noreturn]] void giveUp() const {
        const char* display = std::getenv("DISPLAY");
        const std::string line = programMessage(
            std::string("no window can be opened: the display ") +
            (display != nullptr ? display : "of the session") + " does not answer (" +
            std::to_string(static_cast<int>(OPENING_DEADLINE_SECONDS)) + " seconds waited)" +
            TERMINAL_ADVICE);
        ssize_t ignored = write(errors_, line.data(), line.size());
        (void)ignored;
        _exit(FAILURE_STATUS);
    }

    int errors_;
    int done_[2] = {-1, -1};
    // Taken in the opening's thread before the watcher starts, so that the
    // watcher and whatever the opening starts inherit it; let go last.
    EndingSignalsHeldOff held_;
    std::thread watcher_;
};

}  // namespace

SDL_Rect openingPlace(const SDL_Rect& usable) {
    const int roomWidth = std::max(1, usable.w - FRAME_ALLOWANCE_X);
    const int roomHeight = std::max(1, usable.h - FRAME_ALLOWANCE_Y);
    SDL_Rect place{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};
    if (const int scale = wholeScale(roomWidth, roomHeight); scale >= 1) {
        place.w = PICTURE_WIDTH * scale;
        place.h = PICTURE_HEIGHT * scale;
    } else {
        // A screen smaller than the picture: shrunk to fit, proportions kept.
        if (roomWidth * PICTURE_HEIGHT <= roomHeight * PICTURE_WIDTH) {
            place.w = roomWidth;
            place.h = std::max(1, roomWidth * PICTURE_HEIGHT / PICTURE_WIDTH);
        } else {
            place.h = roomHeight;
            place.w = std::max(1, roomHeight * PICTURE_WIDTH / PICTURE_HEIGHT);
        }
    }
    place.x = usable.x + (usable.w - place.w) / 2;
    place.y = usable.y + (usable.h - place.h) / 2;
    return place;
}

WindowOpening openWindowFrontEnd() {
    WindowOpening opening;
    // The player's own choice (SDL_VIDEODRIVER), else the session's displays.
    std::string systems = SdlSubsystem::hint(SDL_HINT_VIDEODRIVER);
    if (systems.empty()) {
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
                            {SDL_HINT_VIDEODRIVER, systems.c_str()},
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
    SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                   static_cast<int>(SDL_WINDOWPOS_CENTERED), PICTURE_WIDTH, PICTURE_HEIGHT};
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        place = openingPlace(usable);
    }
    SDL_Window* window = SDL_CreateWindow(TITLE, place.x, place.y, place.w, place.h,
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
    setIcon(window);
    opening.frontEnd.reset(new WindowFrontEnd(std::move(video), window, renderer, texture));
    return opening;
}

int runInWindow(HostProgram program) {
    // Standard error as it is now: the sound's opening silences it for a
    // while, and the watch must be heard whenever it speaks.
    const int errors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int status = runOnHost(program, [errors]() -> std::unique_ptr<FrontEnd> {
        WindowOpening opening;
        {
            OpeningWatch watch(errors < 0 ? STDERR_FILENO : errors);
            opening = openWindowFrontEnd();
        }
        if (opening.frontEnd == nullptr) {
            throw std::runtime_error(opening.problem);
        }
        return std::unique_ptr<FrontEnd>(std::move(opening.frontEnd));
    });
    if (errors >= 0) {
        close(errors);
    }
    return status;
}

}  // namespace vortel
