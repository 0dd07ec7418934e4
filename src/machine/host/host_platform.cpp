#include "machine/host/host_platform.h"

#include <ctime>

#include "machine/host/audio_output.h"
#include "machine/host/host_files.h"
#include "machine/host/host_signals.h"

namespace vortel {

HostPlatform::HostPlatform(FrontEnd& frontEnd, ToneSink& tones)
    : frontEnd_(frontEnd), tones_(tones) {}

double HostPlatform::monotonicSeconds() {
    return hostMonotonicSeconds();
}

LocalTime HostPlatform::localTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(now.tv_nsec / 1000)};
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
