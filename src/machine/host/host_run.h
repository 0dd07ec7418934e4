// The program's run on the real computer: the sound output, the ending
// signals, a front end and the platform over them set up around it, all of
// them given back on every way out, and the farewell said at the end. The
// terminal, the window and the page run through this one function; what
// differs between them comes in as the services they give it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "machine/host/front_end.h"
#include "machine/host/host_platform.h"

namespace vortel {

class Machine;

// A program over the machine, returning its exit status.
using HostProgram = int (*)(Machine&);
// Takes the display and keyboard over (throws std::exception when it cannot).
using FrontEndOpener = std::function<std::unique_ptr<FrontEnd>()>;
// The platform over the front end's screen and keys and the sound output.
using PlatformOpener = std::function<std::unique_ptr<HostPlatform>(FrontEnd&, ToneSink&)>;
// Says the end of the run, once the front end has given the screen back:
// the exit status and the farewell's lines (the error report's copy and the
// notes about the files, each line ending in a line break; "" for none).
using EndTeller = std::function<void(int status, const std::string& farewell)>;

struct HostServices {
    FrontEndOpener openFrontEnd;
    // The computer's platform (the current directory's files) when empty.
    PlatformOpener openPlatform;
    // Standard error when empty.
    EndTeller tellEnd;
};

// Runs `program` with its screen and keys on the front end that the
// services open, and returns the exit status: the program's own (0, or 255
// after the error report, whose lines are repeated in the farewell), 0 when
// the window was closed, 1 with the reason in the farewell when the front end
// cannot be opened or something unexpected fails, and 128 + n after the
// ending signal n (of which the process then dies).
int runOnHost(HostProgram program, const HostServices& services);

// The same with the computer's platform and standard error.
inline int runOnHost(HostProgram program, FrontEndOpener open) {
    return runOnHost(program, HostServices{std::move(open), {}, {}});
}

}  // namespace vortel
