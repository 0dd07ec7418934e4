#include "machine/host/window/window_gamepads.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "machine/keys.h"

// The device file SDL would name for the controller: none for SDL's virtual
// ones, unless a test gives one (over SDL's own, for this program alone).
namespace {
std::string devicePath;
}
extern "C" const char* SDL_GameControllerPath(SDL_GameController* /*controller*/) {
    return devicePath.empty() ? nullptr : devicePath.c_str();
}

namespace vortel {
namespace {

using Keys = std::vector<std::string>;

TEST(WindowGamepadsTable, SdlButtonsByPlace) {
    const struct {
        int sdl;
        std::optional<PadButton> pad;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::South},
        {SDL_CONTROLLER_BUTTON_B, PadButton::East},
        {SDL_CONTROLLER_BUTTON_X, PadButton::West},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, std::nullopt},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, std::nullopt},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
        {SDL_CONTROLLER_BUTTON_MISC1, std::nullopt},
        {SDL_CONTROLLER_BUTTON_PADDLE1, std::nullopt},
        {SDL_CONTROLLER_BUTTON_TOUCHPAD, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(padButtonOfSdl(static_cast<Uint8>(c.sdl)), c.pad) << c.sdl;
    }
    EXPECT_DOUBLE_EQ(padAxisOfSdl(SDL_JOYSTICK_AXIS_MIN), -1.0);
    EXPECT_DOUBLE_EQ(padAxisOfSdl(SDL_JOYSTICK_AXIS_MAX), 1.0);
    EXPECT_DOUBLE_EQ(padAxisOfSdl(0), 0.0);
    // Half the travel is the dead zone's edge, and no further.
    EXPECT_LE(padAxisOfSdl(SDL_JOYSTICK_AXIS_MAX / 2), STICK_DEAD_ZONE);
}

// A controller of SDL's making, and the events SDL sends for it, handed to
// the window's controllers as the window's event loop hands them.
class WindowGamepadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1U << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1U << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Test Pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        id = SDL_JoystickGetDeviceInstanceID(index);
    }
    void TearDown() override { SDL_JoystickDetachVirtual(index); }

    Keys send(const SDL_Event& event, double seconds = 0) {
        Keys keys;
        EXPECT_TRUE(pads.handle(event, seconds, keys)) << event.type;
        return keys;
    }
    SDL_Event device(Uint32 type, Sint32 which) {
        SDL_Event event{};
        event.type = type;
        event.cdevice.which = which;
        return event;
    }
    SDL_Event button(int which, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = id;
        event.cbutton.button = static_cast<Uint8>(which);
        event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    SDL_Event axis(int which, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = id;
        event.caxis.axis = static_cast<Uint8>(which);
        event.caxis.value = value;
        return event;
    }

    WindowGamepads pads;
    int index = -1;
    SDL_JoystickID id = -1;
};

TEST_F(WindowGamepadsTest, PluggedInPressedAndUnplugged) {
    EXPECT_FALSE(pads.any());
    // Before it is plugged in, its events are no one's.
    EXPECT_EQ(send(button(SDL_CONTROLLER_BUTTON_A, true)), Keys{});
    send(button(SDL_CONTROLLER_BUTTON_A, false));

    send(device(SDL_CONTROLLERDEVICEADDED, index));
    send(device(SDL_CONTROLLERDEVICEADDED, index));  // told twice, opened once
    EXPECT_TRUE(pads.any());
    // SDL's virtual controller has no device file: only looking finds it.
    EXPECT_TRUE(pads.needsLooks());

    // A press and its release in one batch of events still type the key.
    EXPECT_EQ(send(button(SDL_CONTROLLER_BUTTON_A, true)), Keys{"Y"});
    EXPECT_EQ(send(button(SDL_CONTROLLER_BUTTON_A, false)), Keys{});
    EXPECT_EQ(send(button(SDL_CONTROLLER_BUTTON_START, true)), Keys{"\r"});
    EXPECT_EQ(send(button(SDL_CONTROLLER_BUTTON_GUIDE, true)), Keys{});
    EXPECT_EQ(send(axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX)),
              Keys{extendedKey(ScanCode::Right)});
    EXPECT_EQ(send(axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN)),
              Keys{extendedKey(ScanCode::PageUp)});
    // The right stick and the triggers steer nothing.
    EXPECT_EQ(send(axis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MIN)), Keys{});
    EXPECT_EQ(send(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX)), Keys{});

    // Let go to one side of the diagonal: that side only once it is held on.
    EXPECT_EQ(send(axis(SDL_CONTROLLER_AXIS_LEFTY, 0), 1.0), Keys{});
    EXPECT_TRUE(pads.needsLooks());
    Keys later;
    pads.look(1.0 + SIDE_OF_DIAGONAL_SECONDS, later);
    EXPECT_EQ(later, Keys{extendedKey(ScanCode::Right)});

    send(device(SDL_CONTROLLERDEVICEREMOVED, id));
    EXPECT_FALSE(pads.any());
    EXPECT_FALSE(pads.needsLooks());
}

// A controller with a device file (a FIFO standing in for it): the wait
// watches the file instead of looking, a report wakes it and is set aside,
// and the file's end hands the controller back to looking.
TEST_F(WindowGamepadsTest, ADeviceFileIsWatchedInsteadOfLooking) {
    char folder[] = "/tmp/window_gamepads_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    devicePath = std::string(folder) + "/pad";
    ASSERT_EQ(mkfifo(devicePath.c_str(), 0600), 0);
    int reports = open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reports, 0);
    send(device(SDL_CONTROLLERDEVICEADDED, index));
    unlink(devicePath.c_str());
    rmdir(folder);
    devicePath.clear();
    EXPECT_TRUE(pads.any());
    EXPECT_FALSE(pads.needsLooks());

    std::vector<pollfd> files;
    pads.addWaits(files);
    ASSERT_EQ(files.size(), 1U);
    ASSERT_EQ(write(reports, "report", 6), 6);
    ASSERT_EQ(poll(files.data(), files.size(), 1000), 1);
    EXPECT_TRUE(pads.takeWaits(files));
    // Set aside: the next wait sleeps again.
    EXPECT_EQ(poll(files.data(), files.size(), 0), 0);
    EXPECT_FALSE(pads.takeWaits(files));

    // A heading waiting to be held on is looked for, file or not.
    send(axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX));
    send(axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX));
    send(axis(SDL_CONTROLLER_AXIS_LEFTY, 0), 1.0);
    EXPECT_TRUE(pads.needsLooks());
    Keys later;
    pads.look(2.0, later);
    EXPECT_EQ(later, Keys{extendedKey(ScanCode::Right)});
    EXPECT_FALSE(pads.needsLooks());

    // The device gone: its file hangs up, is closed and no longer woken on.
    close(reports);
    ASSERT_EQ(poll(files.data(), files.size(), 1000), 1);
    EXPECT_TRUE(pads.takeWaits(files));
    EXPECT_TRUE(pads.needsLooks());
    files.clear();
    pads.addWaits(files);
    EXPECT_TRUE(files.empty());
}

TEST_F(WindowGamepadsTest, OtherEventsAreNotTheControllers) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    Keys keys;
    EXPECT_FALSE(pads.handle(key, 0, keys));
    EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace vortel
