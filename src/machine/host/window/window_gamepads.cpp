#include "machine/host/window/window_gamepads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace vortel {

WindowGamepads::WindowGamepads()
    : controllers_(std::make_unique<SdlSubsystem>(
          SDL_INIT_GAMECONTROLLER,
          // The face buttons by place, as the page's standard gamepad has
          // them: the bottom one answers yes on every make of pad.
          SdlSubsystem::Hints{{SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0"},
                              // Without a window manager (a television's bare X
                              // session) the window never has the focus SDL
                              // looks for, though the keys reach it.
                              {SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"}})) {
    // The controllers already plugged in come as SDL_CONTROLLERDEVICEADDED.
}

namespace {

// The device file SDL reads the controller from, opened a second time for
// reading only; -1 when it has none (a virtual controller), cannot be opened
// or is no device nor pipe (a plain file would always be ready to read, and
// wake every wait).
int openDevice(SDL_GameController* controller) {
    const char* path = SDL_GameControllerPath(controller);
    if (path == nullptr || path[0] != '/') {
        return -1;
    }
    const int device = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (device >= 0 &&
        (fstat(device, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))) {
        ::close(device);
        return -1;
    }
    return device;
}

}  // namespace

void WindowGamepads::close(Pad& pad) {
    if (pad.device >= 0) {
        ::close(pad.device);
        pad.device = -1;
    }
    SDL_GameControllerClose(pad.controller);
}

WindowGamepads::~WindowGamepads() {
    for (auto& [id, pad] : pads_) {
        close(pad);
    }
    // controllers_ stops SDL's controllers after these.
}

bool WindowGamepads::handle(const SDL_Event& event, double seconds,
                            std::vector<std::string>& keys) {
    if (!controllers_->started()) {
        return false;
    }
    Pad* pad = nullptr;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller != nullptr) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (!pads_.try_emplace(id, Pad{controller, {}, {}, -1}).second) {
                    // Announced twice (plugged in while SDL started): opened once.
                    SDL_GameControllerClose(controller);
                } else {
                    pads_[id].device = openDevice(controller);
                }
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto found = pads_.find(event.cdevice.which); found != pads_.end()) {
                close(found->second);
                pads_.erase(found);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto found = pads_.find(event.cbutton.which); found != pads_.end()) {
                pad = &found->second;
                if (auto button = padButtonOfSdl(event.cbutton.button)) {
                    // From the event, not the controller's state now: a press
                    // and its release in the same batch still type the key.
                    const std::uint32_t bit = PadState::bit(*button);
                    pad->state.held = event.cbutton.state == SDL_PRESSED ? pad->state.held | bit
                                                                         : pad->state.held & ~bit;
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto found = pads_.find(event.caxis.which); found != pads_.end()) {
                pad = &found->second;
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    pad->state.stickX = padAxisOfSdl(event.caxis.value);
                } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    pad->state.stickY = padAxisOfSdl(event.caxis.value);
                }
            }
            break;
        default:
            return false;
    }
    if (pad != nullptr) {
        for (std::string& key : pad->keys.next(pad->state, seconds)) {
            keys.push_back(std::move(key));
        }
    }
    return true;
}

bool WindowGamepads::needsLooks() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const auto& entry) {
        return entry.second.device < 0 || entry.second.keys.waiting();
    });
}

void WindowGamepads::addWaits(std::vector<pollfd>& files) const {
    for (const auto& [id, pad] : pads_) {
        if (pad.device >= 0) {
            files.push_back({pad.device, POLLIN, 0});
        }
    }
}

bool WindowGamepads::takeWaits(const std::vector<pollfd>& files) {
    bool woke = false;
    for (const pollfd& file : files) {
        if (file.revents == 0) {
            continue;
        }
        for (auto& [id, pad] : pads_) {
            if (pad.device != file.fd) {
                continue;
            }
            woke = true;
            if ((file.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                ::close(pad.device);
                pad.device = -1;
                break;
            }
            std::array<char, 4096> events;
            while (::read(pad.device, events.data(), events.size()) > 0) {
            }
        }
    }
    return woke;
}

void WindowGamepads::look(double seconds, std::vector<std::string>& keys) {
    for (auto& [id, pad] : pads_) {
        if (pad.keys.waiting()) {
            for (std::string& key : pad.keys.next(pad.state, seconds)) {
                keys.push_back(std::move(key));
            }
        }
    }
}

std::optional<PadButton> padButtonOfSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            // The stick clicks, the paddles, the touchpad, the share button.
            return std::nullopt;
    }
}

double padAxisOfSdl(Sint16 value) {
    return std::max(-1.0, static_cast<double>(value) / SDL_JOYSTICK_AXIS_MAX);
}

}  // namespace vortel
