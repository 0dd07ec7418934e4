#include "machine/host/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "machine/host/tone_renderer.h"

namespace vortel {

double hostMonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

constexpr int WANTED_RATE = 48000;
// A small block keeps the sound close behind the game: 5 ms a block.
constexpr Uint16 WANTED_FRAMES = 240;
// How much slower than the monotonic clock the device's clock may run
// before the timeline slips; real devices are off by a few parts a million.
constexpr double DRIFT_ALLOWANCE = 2e-3;
// A jump this large in when the device asks for sound is a stall (the
// machine slept, the device hung), not jitter: start the timeline afresh.
constexpr double STALL_SECONDS = 0.5;

// SDL and the sound libraries below it print to standard error while a
// device is looked for, opened and closed; on the game's terminal that would
// garble the screen, so their messages go nowhere for the length of this guard.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && devNull >= 0) {
            ::dup2(devNull, STDERR_FILENO);
        }
        if (devNull >= 0) {
            ::close(devNull);
        }
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

void discardLog(void*, int, SDL_LogPriority, const char*) {}

class SilentOutput final : public AudioOutput {
  public:
    void scheduleTone(int, double, double) override {}
    void stopTones(double) override {}
    bool audible() const override { return false; }
    int sampleRate() const override { return 0; }
};

class SdlOutput final : public AudioOutput {
  public:
    SdlOutput() = default;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    ~SdlOutput() override {
        QuietStandardError quiet;
        if (device_ != 0) {
            // Returns once the device's thread has stopped calling back.
            SDL_CloseAudioDevice(device_);
        }
        SDL_Quit();
    }

    // Opens the device and starts it; false when there is none.
    bool start() {
        SDL_AudioSpec wanted{};
        wanted.freq = WANTED_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = WANTED_FRAMES;
        wanted.callback = &SdlOutput::fillCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts the format and channels where the device differs; the
        // rate and block size are taken as the device has them.
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0 || obtained.freq <= 0) {
            return false;
        }
        rate_ = obtained.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void scheduleTone(int frequency, double start, double end) override {
        std::lock_guard lock(mutex_);
        renderer_.schedule(frequency, start, end);
    }

    void stopTones(double at) override {
        std::lock_guard lock(mutex_);
        renderer_.stop(at);
    }

    bool audible() const override { return true; }
    int sampleRate() const override { return rate_; }

  private:
    static void SDLCALL fillCallback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlOutput*>(self)->fill(reinterpret_cast<float*>(stream),
                                            static_cast<std::size_t>(bytes) / sizeof(float));
    }

    // Which stretch of the timeline a block of samples shows. The block
    // asked for now is heard once the device has played what it holds; it
    // shows the stretch that ended at the moment of asking, so every tone
    // the game has planned by then is complete in it, and a tone is heard
    // one block plus the device's own buffer after the game planned it.
    // The asking times jitter (late wake-ups, devices that take several
    // blocks at once) while the samples flow at an even rate, so the
    // timeline is pinned by the earliest asking seen; a late call changes
    // nothing.
    void fill(float* out, std::size_t frames) {
        const double now = hostMonotonicSeconds();
        const double rate = rate_;
        const double played = static_cast<double>(framesRendered_) / rate;
        const double blockSeconds = static_cast<double>(frames) / rate;
        const double origin = now - played;
        if (!pinned_ || origin > origin_ + STALL_SECONDS) {
            origin_ = origin;
            pinned_ = true;
        } else {
            origin_ = std::min(origin_ + DRIFT_ALLOWANCE * blockSeconds, origin);
        }
        const double blockStart = origin_ + played - blockSeconds;
        {
            std::lock_guard lock(mutex_);
            renderer_.render(out, frames, blockStart, rate);
        }
        framesRendered_ += frames;
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::mutex mutex_;
    ToneRenderer renderer_;  // under mutex_
    // Touched only by the device's thread.
    std::uint64_t framesRendered_ = 0;
    double origin_ = 0;
    bool pinned_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() {
    QuietStandardError quiet;
    // Without this SDL turns Ctrl+C into an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(&discardLog, nullptr);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        SDL_Quit();
        return std::make_unique<SilentOutput>();
    }
    auto output = std::make_unique<SdlOutput>();
    if (!output->start()) {
        return std::make_unique<SilentOutput>();  // the failed output quits SDL
    }
    return output;
}

}  // namespace vortel
