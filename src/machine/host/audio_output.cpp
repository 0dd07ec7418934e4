#include "machine/host/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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

// The threads SDL starts for the sound take the signal mask of the thread
// that starts them. Every signal is held off while they start, so that an
// interrupt or a hang-up always reaches the game's own thread, which gives
// the terminal back.
class SignalsHeldOff {
  public:
    SignalsHeldOff() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeldOff() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeldOff(const SignalsHeldOff&) = delete;
    SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

  private:
    sigset_t saved_{};
};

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

    void fill(float* out, std::size_t frames) {
        const double start = placement_.place(hostMonotonicSeconds(), frames, rate_);
        std::lock_guard lock(mutex_);
        renderer_.render(out, frames, start, rate_);
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::mutex mutex_;
    ToneRenderer renderer_;     // under mutex_
    BlockPlacement placement_;  // the device's thread only
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() {
    QuietStandardError quiet;
    SignalsHeldOff held;
    // Without this SDL turns Ctrl+C into an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(&discardLog, nullptr);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        SDL_Quit();
        return std::make_unique<SilentOutput>();
    }
    // SDL's dummy driver makes no sound, and closing its device frees memory
    // it never allocated (SDL 2.26 aborts at exit): it counts as no device.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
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
