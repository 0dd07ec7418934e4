// How long the sound effects hold the game and sound, and what the sound
// costs the processor.
//
//  - Effect/Simulated: each effect on the simulated clock: the periods it
//    sounds and the time its call holds the game, beside the lengths the
//    speaker's length rule gives.
//  - Effect/Wall: each effect on the real clock, through the host's audio
//    output (silent where no device opens): the wall time until its last
//    tone has ended, and the processor time the process spent meanwhile,
//    as a share of one core.
//  - Render: the cost of rendering one second of sound in 5 ms blocks.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "machine/host/audio_output.h"
#include "machine/host/host_time.h"
#include "machine/host/tone_renderer.h"
#include "sound/sound_effects.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

constexpr double P = ToneGenerator::PERIOD_SECONDS;

struct Effect {
    const char* name;
    std::function<void(GameState&, Machine&)> play;
    long periods;  // the whole sound, by the speaker's length rule
};

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"100 dot tones",
         [](GameState& game, Machine& machine) {
             for (int i = 0; i < 100; ++i) {
                 playDotTone(game, machine, 3 + i % 21, 3 + i % 76);
             }
         },
         600},
        {"falling sweep", playFallingSweep, 360},
        {"rising sweep", playRisingSweep, 360},
        {"alarm", playAlarm, 8 * 165},
        {"jingle", [](GameState& g, Machine& m) { playJingle(g, m, 8, 8); }, 285},
    };
    return list;
}

void simulatedEffect(benchmark::State& state) {
    const Effect& effect = effects()[static_cast<std::size_t>(state.range(0))];
    double sounds = 0;
    double holds = 0;
    for (auto _ : state) {
        test::SimGame g;
        effect.play(g.game, g.machine);
        holds = g.sim.now();
        sounds = g.sim.tones().back().end - g.sim.tones().front().start;
    }
    state.SetLabel(effect.name);
    state.counters["sounds_s"] = sounds;
    state.counters["rule_s"] = static_cast<double>(effect.periods) * P;
    state.counters["holds_game_s"] = holds;
}
BENCHMARK(simulatedEffect)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The real clock and real sleeps, the host's sound output; nothing on a screen.
class WallPlatform : public Platform {
  public:
    explicit WallPlatform(ToneSink& sink) : sink_(sink) {}
    double monotonicSeconds() override { return hostMonotonicSeconds(); }
    LocalTime localTime() override { return {}; }
    void idle(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    void present(const Console&) override {}
    std::string pollKey() override { return {}; }
    void bell() override {}
    ToneSink& toneSink() override { return sink_; }
    ReadResult readFile(const std::string&) override { return {{}, ErrorCode::FileNotFound}; }
    WriteResult createFile(const std::string&) override {
        return {nullptr, ErrorCode::FileNotFound};
    }
    HoldResult holdFile(const std::string&) override { return {nullptr, ErrorCode::FileNotFound}; }

  private:
    ToneSink& sink_;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void wallEffect(benchmark::State& state) {
    const Effect& effect = effects()[static_cast<std::size_t>(state.range(0))];
    static std::unique_ptr<AudioOutput> output = AudioOutput::open();
    WallPlatform platform(*output);
    Machine machine(platform);
    GameState game;
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const double start = hostMonotonicSeconds();
        effect.play(game, machine);
        machine.beep();  // returns once the last tone has ended
        wall = hostMonotonicSeconds() - start;
        cpu = processCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
    }
    const double rule = static_cast<double>(effect.periods) * P;
    state.SetLabel(std::string(effect.name) + (output->audible() ? ", heard" : ", silent sink"));
    state.counters["wall_s"] = wall;
    state.counters["rule_s"] = rule;
    state.counters["off_pct"] = (wall - rule) / rule * 100;
    state.counters["cpu_pct_of_core"] = cpu / wall * 100;
}
BENCHMARK(wallEffect)
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One second of a sweep's short tones, gapless, rendered as the device asks.
void renderOneSecond(benchmark::State& state) {
    constexpr double RATE = 48000;
    constexpr std::size_t BLOCK = 240;
    std::vector<float> block(BLOCK);
    double second = 0;
    double busy = 0;
    ToneRenderer renderer;
    for (auto _ : state) {
        const double from = second;
        int f = 550;
        for (double t = from; t < from + 1.0; t += 3 * P, f = f >= 1800 ? 550 : f + 10) {
            renderer.schedule(f, t, t + 3 * P);
        }
        const double start = hostMonotonicSeconds();
        for (std::size_t done = 0; done < static_cast<std::size_t>(RATE); done += BLOCK) {
            renderer.render(block.data(), BLOCK, from + static_cast<double>(done) / RATE, RATE);
            benchmark::DoNotOptimize(block.data());
        }
        busy += hostMonotonicSeconds() - start;
        second += 1.0;
    }
    // Rendering time per second of sound, as a share of one core.
    state.counters["core_pct"] = busy / second * 100;
}
BENCHMARK(renderOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vortel

BENCHMARK_MAIN();
