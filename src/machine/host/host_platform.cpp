#include "machine/host/host_platform.h"

#include "machine/host/host_files.h"
#include "machine/host/host_signals.h"
#include "machine/host/host_time.h"

namespace vortel {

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
    checkSignals();
}

void HostPlatform::present(const Console& console) {
    frontEnd_.present(console);
}

std::string HostPlatform::pollKey() {
    checkSignals();
    frontEnd_.takeKeys(keys_);
    return keys_.pop();
}

void HostPlatform::bell() {
    frontEnd_.bell();
}

Platform::ReadResult HostPlatform::readFile(const std::string& name) {
    return readHostFile(name);
}

Platform::WriteResult HostPlatform::createFile(const std::string& name) {
    return createHostFile(name);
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
