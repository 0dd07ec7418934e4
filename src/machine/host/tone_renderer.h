// Turns the speaker's timeline into samples for the sound device.
//
// The tones come from the ToneGenerator in order and never overlap. The
// renderer plays each as a band-limited square wave at a moderate volume.
// The wave's phase runs on from one tone into the next, so a change of pitch
// has no jump, and sound fades in and out over a fraction of a millisecond
// where it starts or stops (the shortest tone lasts 1.7 ms), so no tone
// clicks. A frequency above hearing, or beyond what the sample rate can
// carry, is silence: the game's rests are 32767 Hz.
//
// Not thread-safe: the audio output guards it with a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortel {

class ToneRenderer {
  public:
    // Peak level of the wave, as a fraction of full scale.
    static constexpr float VOLUME = 0.2F;
    // Length of the fade where sound starts or stops.
    static constexpr double RAMP_SECONDS = 0.0002;
    // Frequencies from here on are silence.
    static constexpr double HIGHEST_AUDIBLE_HERTZ = 20000.0;
    // Tones that ended this long before a new one are forgotten.
    static constexpr double HISTORY_SECONDS = 1.0;

    // A tone of `frequency` Hz from `start` to `end` (timeline seconds),
    // after every tone scheduled before it.
    void schedule(int frequency, double start, double end);
    // Tones from `at` on are dropped, a tone sounding at `at` ends there.
    void stop(double at);
    // Fills `frames` mono samples, the first of them at timeline time
    // `startTime` and the others 1 / sampleRate apart. Successive calls
    // continue the wave where the previous one left it.
    void render(float* out, std::size_t frames, double startTime, double sampleRate);

    // True when nothing is to be heard from `time` on: every tone has ended
    // by then and the last sound has faded out. The device may rest until
    // the next tone is scheduled.
    bool silentFrom(double time) const;

    std::size_t toneCount() const { return tones_.size(); }
    static bool audible(double frequency, double sampleRate);

  private:
    struct Tone {
        int frequency;
        double start;
        double end;
    };
    std::vector<Tone> tones_;
    double phase_ = 0;      // where in its cycle the wave is, 0 to 1
    double frequency_ = 0;  // of the sound now heard or fading out
    double gain_ = 0;       // 0 silent, 1 full; moves by the ramp
};

// Places the blocks of samples a sound device asks for on the timeline.
//
// A block asked for now is heard once the device has played what it holds.
// It shows the stretch of the timeline that ended at the moment of asking,
// so every tone the game has planned by then is complete in it, and a tone
// is heard one block plus the device's own buffer after the game planned it.
// The asking times jitter (late wake-ups, devices that take several blocks
// at once) while the samples flow at an even rate, so the timeline is pinned
// by the earliest asking seen and a late call changes nothing: the blocks
// follow one another on the timeline without gap or overlap.
class BlockPlacement {
  public:
    // When every asking of this long came later than the pin, the device's
    // clock runs slower than the monotonic one: the pin moves up to the
    // earliest of them. Sound cards are off by parts in a million, so the
    // move is a few microseconds.
    static constexpr double WINDOW_SECONDS = 1.0;
    // A jump this large in when the device asks is a stall (the machine
    // slept, the device hung), not jitter: the timeline is pinned afresh at once.
    static constexpr double STALL_SECONDS = 0.5;

    // The timeline time of the first sample of a block of `frames` samples
    // that the device asks for at monotonic time `now`.
    double place(double now, std::size_t frames, double sampleRate);
    // The device rested and took no samples meanwhile: the next block is
    // pinned afresh at the moment it is asked for.
    void resume() { pinned_ = false; }

  private:
    void pin(double origin, double now);

    std::uint64_t framesPlaced_ = 0;
    bool pinned_ = false;
    double origin_ = 0;  // the monotonic time of sample 0, as pinned
    double windowStart_ = 0;
    double windowEarliest_ = 0;  // the earliest origin seen in this window
};

}  // namespace vortel
