#include "machine/host/audio_output.h"
#include "machine/host/host_time.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vortel {
namespace {

// Points SDL at one of its drivers that need no sound hardware, for one test.
class AudioDriver {
  public:
    explicit AudioDriver(const char* name, const std::string& file = "") {
        ::setenv("SDL_AUDIODRIVER", name, 1);
        if (!file.empty()) {
            ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        }
    }
    ~AudioDriver() {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;
};

void sleepUntil(double monotonic) {
    const double left = monotonic - hostMonotonicSeconds();
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

std::vector<float> readSamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

// Stretches of sound, as [first, past-last) sample indexes, split at silences
// longer than `gap` samples.
std::vector<std::pair<std::size_t, std::size_t>> soundingStretches(const std::vector<float>& s,
                                                                   std::size_t gap) {
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    std::size_t quiet = gap;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0) {
            if (quiet >= gap) {
                stretches.emplace_back(i, i + 1);
            }
            stretches.back().second = i + 1;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return stretches;
}

int risingCrossings(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    int count = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            ++count;
        }
    }
    return count;
}

// What SDL's disk driver wrote while `play` drove an output over it, read
// once the device is closed (the driver's writes are buffered).
struct Recording {
    std::vector<float> samples;
    int rate = 0;
    // The stretches of sound, split at silences over 10 ms.
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    double seconds(std::size_t from, std::size_t to) const {
        return static_cast<double>(to - from) / rate;
    }
};

template <typename Play>
Recording recordOnDisk(const std::string& name, Play play) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("vortel-" + name + "-" + std::to_string(::getpid()) + ".raw");
    Recording recording;
    {
        AudioDriver driver("disk", file.string());
        auto output = AudioOutput::open();
        play(*output);
        recording.rate = output->sampleRate();
    }  // the device closes with the output
    recording.samples = readSamples(file);
    std::filesystem::remove(file);
    recording.stretches =
        soundingStretches(recording.samples, static_cast<std::size_t>(recording.rate) / 100);
    return recording;
}

TEST(AudioOutput, PlaysTheTimelineThroughSdlsDiskDriver) {
    const Recording r = recordOnDisk("audio", [](AudioOutput& output) {
        ASSERT_TRUE(output.audible());
        ASSERT_GT(output.sampleRate(), 0);
        const double t0 = hostMonotonicSeconds() + 0.05;
        output.scheduleTone(1000, t0, t0 + 0.2);
        output.scheduleTone(1500, t0 + 0.2, t0 + 0.4);
        output.scheduleTone(32767, t0 + 0.4, t0 + 0.5);  // a rest
        output.scheduleTone(550, t0 + 0.5, t0 + 0.6);
        output.scheduleTone(800, t0 + 0.6, t0 + 5.0);
        sleepUntil(t0 + 0.65);
        output.stopTones(t0 + 0.65);  // the last tone is cut short
        sleepUntil(t0 + 0.8);
    });
    ASSERT_EQ(r.stretches.size(), 2U);
    // 0.4 s of tones, a rest, then 0.15 s until the stop; each fade adds 0.2 ms.
    // The device started at the open, so the first tone, 50 ms later on
    // the timeline, is heard about one 5 ms block after that.
    EXPECT_NEAR(r.seconds(0, r.stretches[0].first), 0.055, 0.01);
    EXPECT_NEAR(r.seconds(r.stretches[0].first, r.stretches[0].second), 0.4, 0.01);
    EXPECT_NEAR(r.seconds(r.stretches[0].second, r.stretches[1].first), 0.1, 0.01);
    EXPECT_NEAR(r.seconds(r.stretches[1].first, r.stretches[1].second), 0.15, 0.01);

    // The pitch of each tone, counted over a stretch well inside it.
    const auto cyclesIn = [&r](std::size_t stretch, double from, double length) {
        const std::size_t begin =
            r.stretches[stretch].first + static_cast<std::size_t>(from * r.rate);
        return risingCrossings(r.samples, begin, begin + static_cast<std::size_t>(length * r.rate));
    };
    EXPECT_NEAR(cyclesIn(0, 0.05, 0.1), 100, 1);
    EXPECT_NEAR(cyclesIn(0, 0.25, 0.1), 150, 1);
    EXPECT_NEAR(cyclesIn(1, 0.0, 0.1), 55, 1);
    EXPECT_NEAR(cyclesIn(1, 0.11, 0.03), 24, 1);
}

TEST(AudioOutput, TheDeviceRestsWhileNoToneIsDueAndResumesForTheNextOne) {
    // 0.3 s of nothing to play, a 0.1 s tone, 0.2 s of nothing again. The
    // disk driver writes a block every 5 ms while the device runs, so a
    // device that rendered the silence would write 0.6 s of samples.
    const Recording r = recordOnDisk("rest", [](AudioOutput& output) {
        ASSERT_TRUE(output.audible());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double t0 = hostMonotonicSeconds();
        output.scheduleTone(1000, t0, t0 + 0.1);
        sleepUntil(t0 + 0.3);
    });
    ASSERT_EQ(r.stretches.size(), 1U);
    const std::size_t block = 240 * static_cast<std::size_t>(r.rate) / 48000;  // 5 ms
    // A block or two at each side of the tone, not the rests themselves.
    EXPECT_LE(r.stretches[0].first, 3 * block);
    EXPECT_LE(r.samples.size() - r.stretches[0].second, 3 * block);
    EXPECT_NEAR(r.seconds(r.stretches[0].first, r.stretches[0].second), 0.1, 0.002);
}

TEST(AudioOutput, ATimelineQueuedBeforeTheDeviceIsReadyIsNotShifted) {
    const Recording r = recordOnDisk("early", [](AudioOutput& output) {
        const double t0 = hostMonotonicSeconds();
        // Scheduled at once, while the device opens: one tone over before it
        // can be ready, one that starts at the open, one well after it.
        output.scheduleTone(700, t0 - 0.5, t0 - 0.3);
        output.scheduleTone(1000, t0, t0 + 0.2);
        output.scheduleTone(32767, t0 + 0.2, t0 + 0.4);
        output.scheduleTone(1500, t0 + 0.4, t0 + 0.5);
        ASSERT_TRUE(output.audible());
        sleepUntil(t0 + 0.6);
    });
    ASSERT_EQ(r.stretches.size(), 2U);
    // The first tone is heard from the device's first block on, however late
    // a loaded machine makes that: its end, not its start, is on the
    // timeline. What is heard of it is the 1000 Hz tone, not the one that
    // was over before the device could play.
    const double first = r.seconds(r.stretches[0].first, r.stretches[0].second);
    EXPECT_LE(first, 0.2 + 0.001);
    ASSERT_GE(first, 0.02);
    EXPECT_NEAR(risingCrossings(r.samples, r.stretches[0].first, r.stretches[0].second),
                1000 * first, 2);
    EXPECT_NEAR(r.seconds(r.stretches[0].second, r.stretches[1].first), 0.2, 0.002);
    EXPECT_NEAR(r.seconds(r.stretches[1].first, r.stretches[1].second), 0.1, 0.002);
}

TEST(AudioOutput, NoDeviceGivesASilentSinkAndSaysNothing) {
    AudioDriver driver("no-such-driver");
    testing::internal::CaptureStderr();
    auto output = AudioOutput::open();
    EXPECT_FALSE(output->audible());
    EXPECT_EQ(output->sampleRate(), 0);
    output->scheduleTone(1000, 0.0, 1.0);
    output->stopTones(0.5);
    output.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

volatile sig_atomic_t handled = 0;
extern "C" void countSignal(int) {
    handled = handled + 1;
}

TEST(AudioOutput, SignalsNeverLandOnTheSoundThreads) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("vortel-signal-" + std::to_string(::getpid()) + ".raw");
    AudioDriver driver("disk", file.string());
    auto output = AudioOutput::open();
    ASSERT_TRUE(output->audible());
    struct sigaction action {};
    action.sa_handler = countSignal;
    struct sigaction previous {};
    sigaction(SIGUSR1, &action, &previous);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    handled = 0;
    // With this thread holding it off too, no thread of the process may take it.
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    ::kill(::getpid(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(handled, 0);
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);  // now it reaches this thread
    EXPECT_EQ(handled, 1);
    sigaction(SIGUSR1, &previous, nullptr);
    output.reset();
    std::filesystem::remove(file);
}

TEST(AudioOutput, SdlsDummyDriverCountsAsNoDevice) {
    AudioDriver driver("dummy");
    for (int round = 0; round < 2; ++round) {
        auto output = AudioOutput::open();
        EXPECT_FALSE(output->audible());
        output->scheduleTone(1000, hostMonotonicSeconds(), hostMonotonicSeconds() + 0.02);
    }
}

}  // namespace
}  // namespace vortel
