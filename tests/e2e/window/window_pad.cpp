// vortel-window with game controllers of SDL's own making (virtual joysticks)
// for the window's controller checks: the same game and window, with the
// controllers plugged in, pressed and unplugged by lines on standard input.
//
//   window_pad [--devices] [PADS]  PADS controllers plugged in before the window opens
//   window_pad --guid              the GUID of the plain joystick "plug-plain" plugs in
//
// Lines: "plug" (the next number, from 1), "unplug N", "press N BUTTON",
// "release N BUTTON", "axis N AXIS VALUE" (SDL's names: a, b, back, start,
// dpup...; leftx, lefty; VALUE from -32768 to 32767). "plug-plain" plugs in
// a plain joystick, no controller SDL knows: SDL_GAMECONTROLLERCONFIG can
// make it one.
//
// SDL's virtual controllers have no device file, so the window looks at
// them sixty times a second. With --devices each has a stand-in instead, a
// FIFO that SDL_GameControllerPath (defined here, over SDL's) names: every
// press, release and axis move writes a report to it as a device would, and
// "report N" writes one alone; unplugging closes it.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "flow/game_flow.h"
#include "machine/host/host_messages.h"
#include "machine/host/sdl_subsystem.h"
#include "machine/host/window/window_opening.h"

namespace {

struct Plugged {
    SDL_JoystickID id;
    SDL_Joystick* joystick;
    std::string device;  // the stand-in's path, "" without --devices
    int report = -1;     // its writing end, open read-write so it never hangs up early
};

// Taken by the commands' thread and by the window asking for a path.
std::mutex turns;
std::map<int, Plugged> plugged;
int nextNumber = 1;
// The stand-ins' folder, made for --devices.
std::string devices;

void report(const Plugged& pad) {
    if (pad.report >= 0) {
        [[maybe_unused]] auto written = write(pad.report, "r", 1);
    }
}

SDL_VirtualJoystickDesc description(bool controller) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1209;
    desc.product_id = controller ? 0x0001 : 0x0002;
    if (controller) {
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    }
    desc.name = controller ? "Test Pad" : "Plain Stick";
    return desc;
}

int deviceIndexOf(SDL_JoystickID id) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            return index;
        }
    }
    return -1;
}

bool plug(bool controller) {
    const SDL_VirtualJoystickDesc desc = description(controller);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (joystick == nullptr) {
        std::cerr << "window_pad: no virtual joystick: " << SDL_GetError() << '\n';
        return false;
    }
    Plugged pad{SDL_JoystickInstanceID(joystick), joystick, "", -1};
    if (!devices.empty()) {
        pad.device = devices + "/pad" + std::to_string(nextNumber);
        if (mkfifo(pad.device.c_str(), 0600) != 0 ||
            (pad.report = open(pad.device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
            std::cerr << "window_pad: no stand-in " << pad.device << '\n';
            return false;
        }
    }
    plugged[nextNumber++] = pad;
    return true;
}

void unplug(int number) {
    auto found = plugged.find(number);
    if (found == plugged.end()) {
        std::cerr << "window_pad: no pad " << number << '\n';
        return;
    }
    if (found->second.report >= 0) {
        close(found->second.report);
        unlink(found->second.device.c_str());
    }
    SDL_JoystickClose(found->second.joystick);
    SDL_JoystickDetachVirtual(deviceIndexOf(found->second.id));
    plugged.erase(found);
}

const Plugged* padOf(int number) {
    auto found = plugged.find(number);
    return found == plugged.end() ? nullptr : &found->second;
}

// The virtual joystick's buttons and axes are numbered as SDL's controller
// buttons and axes (its automatic mapping); the plain one's as the mapping
// given to it says.
void obey(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    int number = 0;
    std::string name;
    words >> verb;
    std::lock_guard lock(turns);
    if (verb == "plug" || verb == "plug-plain") {
        plug(verb == "plug");
        return;
    }
    words >> number;
    if (verb == "unplug") {
        unplug(number);
        return;
    }
    words >> name;
    const Plugged* pad = padOf(number);
    if (pad == nullptr) {
        std::cerr << "window_pad: no pad " << number << " for: " << line << '\n';
        return;
    }
    SDL_Joystick* joystick = pad->joystick;
    if (verb == "report") {
        report(*pad);
    } else if (verb == "press" || verb == "release") {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        SDL_JoystickSetVirtualButton(joystick, button,
                                     verb == "press" ? SDL_PRESSED : SDL_RELEASED);
    } else if (verb == "axis") {
        int value = 0;
        words >> value;
        SDL_JoystickSetVirtualAxis(joystick, SDL_GameControllerGetAxisFromString(name.c_str()),
                                   static_cast<Sint16>(value));
    } else {
        std::cerr << "window_pad: what is " << line << "?\n";
        return;
    }
    report(*pad);
}

}  // namespace

// Over SDL's own, which has no path for a virtual controller: the stand-in's.
extern "C" const char* SDL_GameControllerPath(SDL_GameController* controller) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    std::lock_guard lock(turns);
    for (const auto& [number, pad] : plugged) {
        if (pad.id == id && !pad.device.empty()) {
            return pad.device.c_str();
        }
    }
    return nullptr;
}

int main(int argc, char** argv) {
    vortel::setProgramName("vortel-window");
    // SDL's joysticks for as long as the program runs, so that pads can be
    // plugged in before the window starts its controllers.
    vortel::SdlSubsystem joysticks(SDL_INIT_JOYSTICK);
    if (!joysticks.started()) {
        std::cerr << "window_pad: " << joysticks.problem() << '\n';
        return 1;
    }
    int next = 1;
    if (next < argc && std::string(argv[next]) == "--devices") {
        char folder[] = "/tmp/window_pad.XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::cerr << "window_pad: no folder for the stand-ins\n";
            return 1;
        }
        devices = folder;
        ++next;
    }
    const std::string first = next < argc ? argv[next] : "";
    if (first == "--guid") {
        const SDL_VirtualJoystickDesc desc = description(false);
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        char text[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof text);
        std::cout << text << '\n';
        return 0;
    }
    const int before = std::atoi(first.c_str());
    for (int i = 0; i < before; ++i) {
        std::lock_guard lock(turns);
        if (!plug(true)) {
            return 1;
        }
    }
    // SDL's joystick calls take their own lock: safe beside the game's thread.
    std::thread([] {
        for (std::string line; std::getline(std::cin, line);) {
            obey(line);
        }
    }).detach();
    const int status = vortel::runInWindow(vortel::runVortel);
    std::lock_guard lock(turns);
    for (const auto& [number, pad] : plugged) {
        if (!pad.device.empty()) {
            unlink(pad.device.c_str());
        }
    }
    if (!devices.empty()) {
        rmdir(devices.c_str());
    }
    return status;
}
