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

}  // namespace vortel
