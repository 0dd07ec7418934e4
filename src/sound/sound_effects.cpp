/*
 * Turns game events into calls of the Machine's speaker, each effect being skipped whole when
 * soundIsOn() says no. Tones are handed to playTone() in order, and it waits while the queue is
 * too far ahead, so a long effect holds up its caller but returns while its last tones still
 * sound. Frequencies computed from arguments are checked to 16 bits first and raise Overflow
 * beyond that.
 */
#include "sound/sound_effects.h"

#include <algorithm>

#include "machine/machine.h"

namespace vortel {

namespace {

constexpr int CLICK_BASE = 1000;
constexpr int CLICK_SPREAD = 100;
constexpr float CLICK_TICKS = 0.5F;

constexpr int SWEEP_HIGH = 1800;
constexpr int SWEEP_LOW = 550;
constexpr int SWEEP_STEP = 10;
// Each sweep tone lasts 100 / f ticks, so the low notes are held longer.
constexpr ExtendedReal SWEEP_TICK_HERTZ = 100;

void playSweepTone(Machine& machine, int frequency) {
    // The division is done in reals, since 100 / f in integers would be 0 at these frequencies,
    // and a length of 0 silences the speaker. At 550 Hz it gives about 0.18 ticks, which
    // prepareTone() turns into 4 units and so 6 periods.
    const float ticks = (SWEEP_TICK_HERTZ / frequency).toFloat();
    machine.playTone(frequency, ticks);
}

constexpr int ALARM_PAIRS = 4;
constexpr int ALARM_HIGH = 1500;
constexpr int ALARM_LOW = 550;
constexpr float ALARM_TICKS = 5.0F;

// Equals the tone generator's highest frequency, so nothing may be added to it.
constexpr int REST = 32767;
struct JingleStep {
    int offset;  // above the base; REST for a rest
    float ticks;
};
constexpr JingleStep JINGLE[] = {
    {1700, 0.05F}, {1435, 2.0F}, {REST, 2.0F}, {1440, 1.25F}, {REST, 1.5F},
    {1450, 0.7F},  {REST, 0.5F}, {1575, 0.3F}, {REST, 0.3F},  {1800, 0.1F},
};
constexpr int JINGLE_BASE_SCALE = 10;

constexpr int DOT_LOWEST = 500;
constexpr int DOT_COLUMN_SCALE = 10;
constexpr float DOT_TICKS = 0.2F;

// The game's integers are 16 bits wide: a result beyond them is an Overflow.
std::int16_t checked16(long value) {
    if (value < -32768 || value > 32767) {
        raiseError(ErrorCode::Overflow);
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

bool soundIsOn(const GameState& game) {
    // Zero and negative values both mean off.
    return game.soundOn > 0;
}

void ringBell(GameState& game, Machine& machine) {
    if (soundIsOn(game)) {
        machine.beep();
    }
}

void playClick(GameState& game, Machine& machine) {
    if (!soundIsOn(game)) {
        return;
    }
    // One draw per click, made only with the sound on, so the setting affects the later random
    // numbers. As u stays below 1, the result runs from 1000 to 1100; 0.25 gives 1025.
    const ExtendedReal u = machine.random.nextRandom();
    machine.playTone(roundToInt(u * CLICK_SPREAD + CLICK_BASE), CLICK_TICKS);
}

void playFallingSweep(GameState& game, Machine& machine) {
    if (!soundIsOn(game)) {
        return;
    }
    for (int f = SWEEP_HIGH; f >= SWEEP_LOW; f -= SWEEP_STEP) {
        playSweepTone(machine, f);
    }
}

void playRisingSweep(GameState& game, Machine& machine) {
    if (!soundIsOn(game)) {
        return;
    }
    for (int f = SWEEP_LOW; f <= SWEEP_HIGH; f += SWEEP_STEP) {
        playSweepTone(machine, f);
    }
}

void playAlarm(GameState& game, Machine& machine) {
    if (!soundIsOn(game)) {
        return;
    }
    for (int pair = 0; pair < ALARM_PAIRS; ++pair) {
        machine.playTone(ALARM_HIGH, ALARM_TICKS);
        machine.playTone(ALARM_LOW, ALARM_TICKS);
    }
}

void playJingle(GameState& game, Machine& machine, int a, int b) {
    if (!soundIsOn(game)) {
        return;
    }
    const std::int16_t sum = checked16(static_cast<long>(checked16(a)) + checked16(b));
    // A sum of 3276 still passes, 3277 overflows. With a = 3 and b = 4 the base is 70, and the
    // first tone is 1770 Hz.
    const auto base = static_cast<float>(checked16(static_cast<long>(sum) * JINGLE_BASE_SCALE));
    for (const JingleStep& step : JINGLE) {
        // A rest skips the base, which would otherwise shift it or push it out of range.
        const int frequency =
            step.offset == REST ? REST : roundToInt(ExtendedReal(base) + step.offset);
        machine.playTone(frequency, step.ticks);
    }
}

void playDotTone(GameState& game, Machine& machine, int row, int column) {
    if (!soundIsOn(game)) {
        return;
    }
    // The range check comes before the lower limit, so a far negative result raises Overflow
    // rather than becoming 500. Column 60, row 5 gives 605; column 20, row 10 gives 210, raised to
    // 500.
    const int frequency =
        std::max<int>(checked16(static_cast<long>(DOT_COLUMN_SCALE) * column + row), DOT_LOWEST);
    machine.playTone(frequency, DOT_TICKS);
}

}  // namespace vortel
