// The speaker: a queue of square tones that sound while the game runs on.
//
// The queue is a timeline on the platform's monotonic clock: each tone gets
// a start and an end, and the waiting rule of playTone is decided from that
// timeline alone. The platform's ToneSink only renders it. The generator
// never waits itself: it answers how long until there is room for a tone,
// or until the last tone ends, and the Machine sleeps that long.
#pragma once

#include <cstdint>

namespace vortel {

class Platform;

class ToneGenerator {
  public:
    // One timer period: 1/32 of a tick of the 18.2 Hz system clock.
    static constexpr double PERIOD_SECONDS = 2048.0 / 1193182.0;
    // The speaker's range; 32767 is above hearing and serves as a rest.
    static constexpr int MIN_FREQUENCY = 37;
    static constexpr int MAX_FREQUENCY = 32767;
    static constexpr int MAX_TICKS = 65535;

    explicit ToneGenerator(Platform& platform);

    // A tone of `ticks` clock ticks comes in two halves, with the Machine's
    // wait for room between them. The first checks the length and answers
    // the periods to queue; 0 when the call ends there without waiting: a
    // length of exactly 0 silences every tone, one too short to sound plays
    // nothing.
    int prepareTone(float ticks);
    // How long until a prepared tone may be queued: 0 once at most one tone
    // waits and the sounding one is down to its last period.
    double secondsUntilRoom();
    // The second half: checks the frequency and queues the tone behind the
    // others, to sound while the game runs on.
    void queueTone(int frequency, int periods);
    // How long until the last queued tone has ended (0 or less: silence).
    double secondsUntilQuiet() const;
    // Silence at once: the queue and the sounding tone are dropped.
    void stopAll();

  private:
    struct Planned {
        double start = 0;
        double end = 0;
    };
    // Forget the tones that have ended by `now`.
    void prune(double now);

    Platform& platform_;
    // Never more than three tones are live (one sounding, two waiting).
    static constexpr int MAX_PLANNED = 4;
    Planned planned_[MAX_PLANNED]{};
    int plannedCount_ = 0;
    double lastEnd_;
};

}  // namespace vortel
