#include "machine/host/host_platform.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "machine/host/host_files.h"
#include "machine/host/host_messages.h"
#include "machine/host/host_signals.h"
#include "machine/host/host_time.h"

namespace vortel {

namespace {

// A poll reads the keyboard at most this often; keys that come in between
// wait in the terminal for the next read, as they would in the PC's buffer
// until the next frame's drain.
constexpr double KEY_READ_INTERVAL = 0.002;
// How long a save waits for another game to finish saving its own record,
// and how often it looks.
constexpr double HOLD_WAIT_SECONDS = 10.0;
constexpr long HOLD_RETRY_NANOSECONDS = 20'000'000;

}  // namespace

HostPlatform::HostPlatform(FrontEnd& frontEnd, ToneSink& tones)
    : frontEnd_(frontEnd), tones_(tones) {}

double HostPlatform::monotonicSeconds() {
    return hostMonotonicSeconds();
}

LocalTime HostPlatform::localTime() {
    return hostLocalTime();
}

void HostPlatform::idle(double seconds) {
    checkSignals();
    frontEnd_.sleep(seconds);
    frontEnd_.takeKeys(keys_);
    keysReadAt_ = monotonicSeconds();
    checkSignals();
}

void HostPlatform::present(const Console& console) {
    frontEnd_.present(console);
}

std::string HostPlatform::pollKey() {
    checkSignals();
    if (keys_.empty()) {
        const double now = monotonicSeconds();
        if (now - keysReadAt_ >= KEY_READ_INTERVAL) {
            frontEnd_.takeKeys(keys_);
            keysReadAt_ = now;
        }
    }
    return keys_.pop();
}

void HostPlatform::bell() {
    frontEnd_.bell();
}

Platform::ReadResult HostPlatform::readStoredFile(const std::string& name) {
    return readHostFile(name, &notes_);
}

Platform::ReadResult HostPlatform::readFile(const std::string& name) {
    ReadResult read = readStoredFile(name);
    // Only a missing file is no record: one that is there and cannot be
    // read is worth a word at the end, once.
    if (read.error && *read.error != ErrorCode::FileNotFound &&
        *read.error != ErrorCode::PathNotFound && notes_.remarks.count(name) == 0) {
        notes_.remarks[name] = "could not be read (" + notes_.failures[name] + ")";
    }
    return read;
}

Platform::WriteResult HostPlatform::createFile(const std::string& name) {
    return createHostFile(name, &notes_);
}

Platform::HoldResult HostPlatform::holdFile(const std::string& name) {
    const double until = monotonicSeconds() + HOLD_WAIT_SECONDS;
    for (;;) {
        if (std::unique_ptr<HostFileHold> hold = HostFileHold::tryTake(name)) {
            return {std::move(hold), std::nullopt};
        }
        if (errno != EWOULDBLOCK) {
            const int error = errno;
            notes_.failures[name] = std::strerror(error);
            return {nullptr, hostFileError(error, name)};
        }
        // An ending signal still ends the game while it waits.
        checkSignals();
        if (monotonicSeconds() >= until) {
            notes_.failures[name] = "another game kept it locked while saving its record";
            return {nullptr, ErrorCode::PermissionDenied};
        }
        const timespec pause{0, HOLD_RETRY_NANOSECONDS};
        nanosleep(&pause, nullptr);
    }
}

std::string HostPlatform::farewell(const Machine& machine) const {
    return farewellText(machine, notes_);
}

void HostPlatform::checkSignals() {
    if (int signal = SignalWatch::endingSignal(); signal != 0) {
        throw HostSignal{signal};
    }
    if (SignalWatch::takeContinued()) {
        frontEnd_.repaintAll();
    }
}

}  // namespace vortel
