#include "machine/host/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vortel {
namespace {

constexpr double RATE = 48000.0;
constexpr int REST = 32767;

std::vector<float> renderSeconds(ToneRenderer& renderer, double from, double seconds,
                                 double rate = RATE, std::size_t block = 256) {
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t done = 0; done < out.size(); done += block) {
        const std::size_t frames = std::min(block, out.size() - done);
        renderer.render(out.data() + done, frames, from + static_cast<double>(done) / rate, rate);
    }
    return out;
}

// Rising crossings of zero in samples [begin, end): one per cycle of the wave.
int risingCrossings(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    int count = 0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++count;
        }
    }
    return count;
}

float largestStep(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    float largest = 0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

std::size_t firstNonZero(const std::vector<float>& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; }) -
        samples.begin());
}

std::size_t pastLastNonZero(const std::vector<float>& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.rbegin(), samples.rend(), [](float s) { return s != 0; }).base() -
        samples.begin());
}

TEST(ToneRenderer, PlaysTheExactFrequency) {
    const struct {
        int frequency;
        double rate;
    } cases[] = {{1000, 48000}, {550, 48000}, {1860, 48000}, {2070, 44100}, {37, 22050}};
    for (const auto& c : cases) {
        ToneRenderer renderer;
        renderer.schedule(c.frequency, 0.0, 2.0);
        const auto samples = renderSeconds(renderer, 0.0, 2.0, c.rate);
        // One full second well inside the tone.
        const auto from = static_cast<std::size_t>(0.5 * c.rate);
        const int cycles = risingCrossings(samples, from, from + static_cast<std::size_t>(c.rate));
        EXPECT_NEAR(cycles, c.frequency, 1) << c.frequency << " Hz at " << c.rate;
    }
}

TEST(ToneRenderer, ModerateSquareLevel) {
    ToneRenderer renderer;
    renderer.schedule(440, 0.0, 0.5);
    const auto samples = renderSeconds(renderer, 0.0, 0.5);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_NEAR(*high, ToneRenderer::VOLUME, 0.01);
    EXPECT_NEAR(*low, -ToneRenderer::VOLUME, 0.01);
    // A square spends nearly all its time at its two levels.
    const auto level = std::count_if(samples.begin(), samples.end(), [](float s) {
        return std::fabs(std::fabs(s) - ToneRenderer::VOLUME) < 1e-6;
    });
    EXPECT_GT(level, static_cast<long>(samples.size() * 95 / 100));
}

TEST(ToneRenderer, RestsAndFrequenciesAboveHearingAreSilent) {
    for (int frequency : {REST, 24000, 20000, 30000}) {
        ToneRenderer renderer;
        renderer.schedule(frequency, 0.0, 0.2);
        const auto samples = renderSeconds(renderer, 0.0, 0.2);
        EXPECT_EQ(pastLastNonZero(samples), 0U) << frequency;
    }
    // A rest between two tones: the first fades out and nothing sounds until the next.
    ToneRenderer renderer;
    renderer.schedule(1000, 0.0, 0.1);
    renderer.schedule(REST, 0.1, 0.2);
    renderer.schedule(1000, 0.2, 0.3);
    const auto samples = renderSeconds(renderer, 0.0, 0.3);
    const auto ramp = static_cast<std::size_t>(std::ceil(ToneRenderer::RAMP_SECONDS * RATE));
    for (std::size_t i = 4800 + ramp + 1; i < 9600; ++i) {
        ASSERT_EQ(samples[i], 0.0F) << i;
    }
    EXPECT_NE(samples[9600 + ramp + 2], 0.0F);
}

TEST(ToneRenderer, EdgesFadeInsteadOfClicking) {
    // 100 Hz from the start of its high half: its first step of the square is
    // 2.5 ms in, and it ends after whole cycles, so the edges hold only the fades.
    ToneRenderer renderer;
    renderer.schedule(100, 0.01, 0.11);
    const auto samples = renderSeconds(renderer, 0.0, 0.13);
    const float fadeStep =
        static_cast<float>(ToneRenderer::VOLUME / (ToneRenderer::RAMP_SECONDS * RATE));
    const std::size_t start = 480;
    const std::size_t end = 5280;
    EXPECT_LE(largestStep(samples, start - 5, start + 48), fadeStep * 1.01F);
    EXPECT_LE(largestStep(samples, end - 48, end + 48), fadeStep * 1.01F);
    // The fades are short: full level a fraction of a millisecond in, silence as soon after.
    const auto rampSamples = static_cast<std::size_t>(ToneRenderer::RAMP_SECONDS * RATE);
    EXPECT_NEAR(samples[start + rampSamples + 1], ToneRenderer::VOLUME, 1e-6);
    EXPECT_EQ(samples[end + rampSamples + 1], 0.0F);
    EXPECT_GE(firstNonZero(samples), start);
}

TEST(ToneRenderer, ThePhaseRunsOnIntoTheNextTone) {
    // 1000 Hz from a quarter cycle in; 10.15 cycles later, 1500 Hz takes over at
    // 0.4 of its cycle, so its fall comes a tenth of a cycle after the change.
    const double change = 0.01 + 10.15 / 1000;
    ToneRenderer renderer;
    renderer.schedule(1000, 0.01, change);
    renderer.schedule(1500, change, 0.05);
    const auto samples = renderSeconds(renderer, 0.0, 0.06);
    const auto at = static_cast<std::size_t>(std::ceil(change * RATE));
    std::size_t fall = at;
    while (samples[fall] > 0) {
        ++fall;
    }
    const double expected = change + 0.1 / 1500;
    EXPECT_NEAR(static_cast<double>(fall) / RATE, expected, 1.5 / RATE);
    // No fade at the change: the level holds across it.
    EXPECT_NEAR(samples[at - 1], ToneRenderer::VOLUME, 1e-6);
    EXPECT_NEAR(samples[at], ToneRenderer::VOLUME, 1e-6);
}

TEST(ToneRenderer, BlocksOfAnySizeGiveTheSameWave) {
    // No tone edge falls exactly on a sample, where the rounding of a block's
    // start time could move it by one.
    const auto timeline = [](ToneRenderer& r) {
        r.schedule(1234, 0.0123, 0.0567);
        r.schedule(1800, 0.0567, 0.0584);
        r.schedule(REST, 0.0584, 0.07001);
        r.schedule(777, 0.07001, 0.3);
    };
    ToneRenderer whole;
    timeline(whole);
    const auto reference = renderSeconds(whole, 0.0, 0.25, RATE, 12000);
    for (std::size_t block : {1, 7, 256, 4096}) {
        ToneRenderer pieces;
        timeline(pieces);
        const auto samples = renderSeconds(pieces, 0.0, 0.25, RATE, block);
        ASSERT_EQ(samples.size(), reference.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_NEAR(samples[i], reference[i], 1e-5) << "block " << block << " sample " << i;
        }
    }
}

TEST(ToneRenderer, ToneSoundsFromItsStartToItsEndAcrossBlocks) {
    ToneRenderer renderer;
    renderer.schedule(1000, 0.0123, 0.0567);
    const auto samples = renderSeconds(renderer, 0.0, 0.08);
    EXPECT_EQ(firstNonZero(samples), static_cast<std::size_t>(std::ceil(0.0123 * RATE)));
    const double fadeEnd = 0.0567 + ToneRenderer::RAMP_SECONDS;
    EXPECT_NEAR(static_cast<double>(pastLastNonZero(samples)) / RATE, fadeEnd, 2.0 / RATE);
}

TEST(ToneRenderer, RenderingLateStartsInsideTheTone) {
    ToneRenderer renderer;
    renderer.schedule(1000, 0.0, 1.0);
    std::vector<float> samples(480);
    renderer.render(samples.data(), samples.size(), 0.5, RATE);
    EXPECT_EQ(firstNonZero(samples), 0U);
    EXPECT_EQ(risingCrossings(samples, 0, samples.size()), 10);
}

TEST(ToneRenderer, StopCutsTheSoundingToneAndDropsTheRest) {
    ToneRenderer renderer;
    renderer.schedule(1000, 0.0, 0.1);
    renderer.schedule(1100, 0.1, 0.2);
    renderer.schedule(1200, 0.2, 0.3);
    renderer.stop(0.05);
    EXPECT_EQ(renderer.toneCount(), 1U);
    const auto samples = renderSeconds(renderer, 0.0, 0.3);
    EXPECT_NEAR(static_cast<double>(pastLastNonZero(samples)) / RATE,
                0.05 + ToneRenderer::RAMP_SECONDS, 2.0 / RATE);
}

TEST(ToneRenderer, ForgetsTonesLongOver) {
    ToneRenderer renderer;
    for (int i = 0; i < 10000; ++i) {
        const double start = i * 0.01;
        renderer.schedule(1000, start, start + 0.01);
    }
    EXPECT_LE(renderer.toneCount(),
              static_cast<std::size_t>(ToneRenderer::HISTORY_SECONDS / 0.01) + 2);
}

TEST(ToneRenderer, SilentOnlyOnceEveryToneHasEndedAndFadedOut) {
    ToneRenderer renderer;
    EXPECT_TRUE(renderer.silentFrom(0.0));  // nothing scheduled: the sound off
    renderer.schedule(1000, 1.0, 1.1);
    renderer.schedule(REST, 1.1, 1.2);        // a rest is a tone due, not silence
    EXPECT_FALSE(renderer.silentFrom(0.5));   // a tone still to come
    EXPECT_FALSE(renderer.silentFrom(1.15));  // inside the rest
    EXPECT_TRUE(renderer.silentFrom(1.2));
    // Rendered up to just past the tone's end, the sound is still fading out.
    const std::size_t toEnd = static_cast<std::size_t>(std::lround(0.1 * RATE));
    std::vector<float> out(toEnd + 2);
    renderer.render(out.data(), out.size(), 1.0, RATE);
    EXPECT_FALSE(renderer.silentFrom(1.2));
    // Once the fade is over, nothing is left to be heard.
    renderSeconds(renderer, 1.0 + static_cast<double>(out.size()) / RATE, 0.01);
    EXPECT_TRUE(renderer.silentFrom(1.2));
    renderer.schedule(500, 1.3, 1.4);
    EXPECT_FALSE(renderer.silentFrom(1.2));
    renderer.stop(1.25);  // stopped before it began
    EXPECT_TRUE(renderer.silentFrom(1.25));
}

// A device that asks for blocks of 240 frames at 48 kHz, on a schedule of asking times.
struct Asking {
    double now;
    double start;
};
constexpr std::size_t BLOCK = 240;
constexpr double BLOCK_SECONDS = BLOCK / RATE;

std::vector<Asking> placeAll(const std::vector<double>& times) {
    BlockPlacement placement;
    std::vector<Asking> placed;
    for (double now : times) {
        placed.push_back({now, placement.place(now, BLOCK, RATE)});
    }
    return placed;
}

// Each block starts where the one before it ended, and shows only timeline
// that had passed when it was asked for.
void expectEvenAndBehind(const std::vector<Asking>& placed, std::size_t from, double maxLag) {
    for (std::size_t k = from; k < placed.size(); ++k) {
        if (k > from) {
            EXPECT_NEAR(placed[k].start, placed[k - 1].start + BLOCK_SECONDS, 1e-9) << k;
        }
        const double end = placed[k].start + BLOCK_SECONDS;
        EXPECT_LE(end, placed[k].now + 1e-9) << k;
        EXPECT_GE(end, placed[k].now - maxLag) << k;
    }
}

TEST(BlockPlacement, LateWakeUpsDoNotMoveTheTimeline) {
    std::vector<double> times;
    for (int k = 0; k < 2000; ++k) {
        const double late = (k * 7919 % 13) * 1e-4;  // 0 to 1.2 ms, first on time
        times.push_back(100.0 + k * BLOCK_SECONDS + late);
    }
    expectEvenAndBehind(placeAll(times), 0, 1.3e-3);
}

TEST(BlockPlacement, ADeviceTakingManyBlocksAtOnceStaysOnTheTimeline) {
    std::vector<double> times;
    for (int burst = 0; burst < 100; ++burst) {
        for (int k = 0; k < 16; ++k) {  // 16 blocks at once, about every 80 ms
            times.push_back(50.0 + burst * 16 * BLOCK_SECONDS + k * 1e-5);
        }
    }
    const auto placed = placeAll(times);
    // After the first burst has shown the device's rhythm.
    expectEvenAndBehind(placed, 16, 17 * BLOCK_SECONDS);
}

TEST(BlockPlacement, FollowsADeviceClockThatRunsFastOrSlow) {
    for (double speed : {0.9999, 1.0001}) {
        std::vector<double> times;
        for (int k = 0; k < 20000; ++k) {  // 100 s of sound
            times.push_back(k * BLOCK_SECONDS * speed);
        }
        const auto placed = placeAll(times);
        for (const Asking& block : placed) {
            const double end = block.start + BLOCK_SECONDS;
            ASSERT_LE(end, block.now + 1e-9) << speed;
            ASSERT_GE(end, block.now - 1e-3) << speed;
        }
    }
}

TEST(BlockPlacement, AStallPinsTheTimelineAfresh) {
    std::vector<double> times;
    for (int k = 0; k < 10; ++k) {
        times.push_back(k * BLOCK_SECONDS);
    }
    times.push_back(3.0);  // the machine slept
    times.push_back(3.0 + BLOCK_SECONDS);
    const auto placed = placeAll(times);
    EXPECT_NEAR(placed[10].start, 3.0 - BLOCK_SECONDS, 1e-9);
    EXPECT_NEAR(placed[11].start, 3.0, 1e-9);
}

TEST(BlockPlacement, AfterARestTheNextBlockEndsWhenItIsAskedFor) {
    // A rest shorter than a stall: the device took nothing for 0.3 s.
    for (double rest : {0.3, 0.01, 5.0}) {
        BlockPlacement placement;
        for (int k = 0; k < 10; ++k) {
            placement.place(k * BLOCK_SECONDS, BLOCK, RATE);
        }
        placement.resume();
        const double asked = 10 * BLOCK_SECONDS + rest;
        EXPECT_NEAR(placement.place(asked, BLOCK, RATE), asked - BLOCK_SECONDS, 1e-9) << rest;
        EXPECT_NEAR(placement.place(asked + BLOCK_SECONDS, BLOCK, RATE), asked, 1e-9) << rest;
    }
}

}  // namespace
}  // namespace vortel
