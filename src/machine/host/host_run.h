// The program's run on the real computer: the sound output, the ending
// signals and a front end set up around it, and all of them given back on
// every way out.
#pragma once

#include <functional>
#include <memory>

#include "machine/host/front_end.h"

namespace vortel {

class Machine;

// A program over the machine, returning its exit status.
using HostProgram = int (*)(Machine&);
// Takes the display and keyboard over (throws std::exception when it cannot).
using FrontEndOpener = std::function<std::unique_ptr<FrontEnd>()>;

// Runs `program` with its screen and keys on the front end that `open`
// makes, and returns the exit status: the program's own (0, or 255 after the
// error report, whose lines are repeated on standard error once the front end
// is gone), 0 when the window was closed, 1 with the reason on standard error
// when the front end cannot be opened or something unexpected fails, and
// 128 + n after the ending signal n.
int runOnHost(HostProgram program, const FrontEndOpener& open);

}  // namespace vortel
