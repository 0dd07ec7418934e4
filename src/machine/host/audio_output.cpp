#include "machine/host/audio_output.h"

#include <chrono>

namespace vortel {

double hostMonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// TODO(build): the SDL device; silent until then.
class SilentOutput : public AudioOutput {
public:
    void scheduleTone(int, double, double) override {}
    void stopTones(double) override {}
    bool audible() const override { return false; }
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() { return std::make_unique<SilentOutput>(); }

}  // namespace vortel
