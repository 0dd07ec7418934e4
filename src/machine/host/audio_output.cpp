#include "machine/host/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "machine/host/host_time.h"
#include "machine/host/sdl_subsystem.h"
#include "machine/host/tone_renderer.h"

namespace vortel {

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

// Opens the sound device on a thread of its own, so that the first screen
// never waits for it (a machine without a sound card can take a tenth of a
// second to say so). Until the device is ready the timeline is only kept:
// a tone that falls due meanwhile is heard from where the timeline has got
// to when the device starts, or not at all if it is over by then.
//
// While nothing is to be heard (the sound switched off, the rests between
// effects) the device's callback waits for the next tone instead of
// returning blocks of silence, so the device's thread sleeps rather than
// waking at every block; the sound had faded out before, so no click.
class DeviceOutput final : public AudioOutput {
  public:
    DeviceOutput() {
        // The opening thread, and SDL's threads that it starts, take every
        // signal held off from here.
        SignalsHeldOff held;
        opener_ = std::thread([this] { openDevice(); });
    }
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    ~DeviceOutput() override {
        opener_.join();
        QuietStandardError quiet;
        if (device_ != 0) {
            {
                std::lock_guard lock(mutex_);
                closing_ = true;
            }
            wake_.notify_all();
            // Returns once the device's thread has stopped calling back.
            SDL_CloseAudioDevice(device_);
        }
        sound_.reset();
    }

    void scheduleTone(int frequency, double start, double end) override {
        {
            std::lock_guard lock(mutex_);
            renderer_.schedule(frequency, start, end);
            ++scheduled_;
        }
        wake_.notify_all();
    }

    void stopTones(double at) override {
        std::lock_guard lock(mutex_);
        renderer_.stop(at);
    }

    bool audible() const override {
        awaitOpening();
        return device_ != 0;
    }
    int sampleRate() const override {
        awaitOpening();
        return rate_;
    }

  private:
    void openDevice() {
        QuietStandardError quiet;
        SDL_LogSetOutputFunction(&discardLog, nullptr);
        sound_ = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
        if (sound_->started() && startDevice()) {
            SDL_PauseAudioDevice(device_, 0);
        } else {
            sound_.reset();
        }
        // What SDL keeps for this thread (its error text) goes with it.
        SDL_TLSCleanup();
        {
            std::lock_guard lock(mutex_);
            opened_ = true;
        }
        openedCondition_.notify_all();
    }

    // False when there is no device to open.
    bool startDevice() {
        // SDL's dummy driver makes no sound, and closing its device frees
        // memory it never allocated (SDL 2.26 aborts at exit): it counts as
        // no device.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = WANTED_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = WANTED_FRAMES;
        wanted.callback = &DeviceOutput::fillCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts the format and channels where the device differs; the
        // rate and block size are taken as the device has them.
        const SDL_AudioDeviceID device =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device == 0) {
            return false;
        }
        if (obtained.freq <= 0) {
            SDL_CloseAudioDevice(device);
            return false;
        }
        // The callback starts only once the device is unpaused.
        rate_ = obtained.freq;
        device_ = device;
        return true;
    }

    void awaitOpening() const {
        std::unique_lock lock(mutex_);
        openedCondition_.wait(lock, [this] { return opened_; });
    }

    static void SDLCALL fillCallback(void* self, Uint8* stream, int bytes) {
        static_cast<DeviceOutput*>(self)->fill(reinterpret_cast<float*>(stream),
                                               static_cast<std::size_t>(bytes) / sizeof(float));
    }

    void fill(float* out, std::size_t frames) {
        std::unique_lock lock(mutex_);
        double start = placement_.place(hostMonotonicSeconds(), frames, rate_);
        if (renderer_.silentFrom(start) && !closing_) {
            const std::uint64_t seen = scheduled_;
            wake_.wait(lock, [&] { return closing_ || scheduled_ != seen; });
            // The device took nothing while it rested: this block is the
            // stretch of the timeline that ends now.
            placement_.resume();
            start = placement_.place(hostMonotonicSeconds(), frames, rate_);
        }
        renderer_.render(out, frames, start, rate_);
    }

    std::thread opener_;
    // Set by the opening thread before `opened_`, read after it.
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::unique_ptr<SdlSubsystem> sound_;

    mutable std::mutex mutex_;
    mutable std::condition_variable openedCondition_;
    std::condition_variable wake_;
    bool opened_ = false;          // under mutex_
    bool closing_ = false;         // under mutex_
    std::uint64_t scheduled_ = 0;  // tones scheduled so far, under mutex_
    ToneRenderer renderer_;        // under mutex_
    BlockPlacement placement_;     // the device's thread only
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() {
    return std::make_unique<DeviceOutput>();
}

}  // namespace vortel
