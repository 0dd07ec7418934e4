// The speaker: a queue of square tones that sound while the game runs on.
//
// The queue is a timeline on the platform's monotonic clock: each tone gets
// a start and an end, and the waiting rule of playTone is decided from that
// timeline alone. The platform's ToneSink only renders it.
#pragma once

#include <cstdint>

namespace vortel {

class Platform;

// How the speaker lets time pass while the game waits for it: the machine
// shows the screen, then sleeps for at most `seconds`.
class Idler {
  public:
    virtual void idle(double seconds) = 0;

  protected:
    ~Idler() = default;
};

class ToneGenerator {
  public:
    // One timer period: 1/32 of a tick of the 18.2 Hz system clock.
    static constexpr double PERIOD_SECONDS = 2048.0 / 1193182.0;
    // The speaker's range; 32767 is above hearing and serves as a rest.
    static constexpr int MIN_FREQUENCY = 37;
    static constexpr int MAX_FREQUENCY = 32767;
    static constexpr int MAX_TICKS = 65535;

    ToneGenerator(Platform& platform, Idler& idler);

    // Queue `frequency` Hz for `ticks` clock ticks; waits while the queue is
    // more than one tone ahead (see the .cpp for the rule).
    void playTone(int frequency, float ticks);
    // The console bell, after every queued tone has ended.
    void beep();
    // Silence at once: the queue and the sounding tone are dropped.
    void stopAll();

  private:
    struct Planned {
        double start = 0;
        double end = 0;
    };
    // Forget the tones that have ended by `now`.
    void prune(double now);
    // The wait of playTone: hold the game while the queue is too far ahead.
    void waitForRoom();

    Platform& platform_;
    Idler& idler_;
    // Never more than three tones are live (one sounding, two waiting).
    static constexpr int MAX_PLANNED = 4;
    Planned planned_[MAX_PLANNED]{};
    int plannedCount_ = 0;
    double lastEnd_;
};

}  // namespace vortel
