#include "machine/host/host_run.h"

#include <cstdio>
#include <exception>
#include <string>

#include "machine/host/audio_output.h"
#include "machine/host/host_messages.h"
#include "machine/host/host_signals.h"
#include "machine/machine.h"

namespace vortel {

namespace {

constexpr int FAILURE_STATUS = 1;

}  // namespace

int runOnHost(HostProgram program, const HostServices& services) {
    // The sound device opens on a thread of its own while the game starts.
    std::unique_ptr<AudioOutput> audio = AudioOutput::open();
    SignalWatch signals;
    int status = FAILURE_STATUS;
    // What is left to say once the front end has given the screen back.
    std::string farewell;
    try {
        std::unique_ptr<FrontEnd> frontEnd = services.openFrontEnd();
        std::unique_ptr<HostPlatform> platform =
            services.openPlatform ? services.openPlatform(*frontEnd, *audio)
                                  : std::make_unique<HostPlatform>(*frontEnd, *audio);
        Machine machine(*platform);
        try {
            status = program(machine);
        } catch (const HostSignal& caught) {
            status = SIGNAL_STATUS_BASE + caught.signal;
        } catch (const HostClosed&) {
            status = 0;
        }
        machine.shutDown();
        farewell = platform->farewell(machine);
    } catch (const std::exception& failure) {
        status = FAILURE_STATUS;
        farewell = programMessage(failure.what());
    } catch (...) {
        status = FAILURE_STATUS;
        farewell = programMessage("unexpected failure");
    }
    audio.reset();  // closed, and standard error no longer silenced for it
    if (services.tellEnd) {
        services.tellEnd(status, farewell);
    } else {
        std::fputs(farewell.c_str(), stderr);
    }
    // Killed by the signal that ended it, so that a shell loop stops too.
    if (int signal = endingSignalOfStatus(status); signal != 0) {
        dieOfSignal(signal);
    }
    return status;
}

}  // namespace vortel
