// The speaker: a queue of square tones that sound while the game runs on.
//
// The queue is a timeline on the platform's monotonic clock: each tone gets
// a start and an end, and the waiting rule of playTone is decided from that
// timeline alone. The platform's ToneSink only renders it.
#pragma once

#include <cstdint>

namespace vortel {

class Machine;

class ToneGenerator {
public:
    // One timer period: 1/32 of a tick of the 18.2 Hz system clock.
    static constexpr double PERIOD_SECONDS = 2048.0 / 1193182.0;

    explicit ToneGenerator(Machine& machine);

    // Queue `frequency` Hz for `ticks` clock ticks; waits while the queue is
    // more than one tone ahead (see the .cpp for the rule).
    void playTone(int frequency, float ticks);
    // The console bell, after every queued tone has ended.
    void beep();
    // Silence at once: the queue and the sounding tone are dropped.
    void stopAll();

private:
    Machine& machine_;
    // Filled in by the implementation: the planned timeline.
    struct Planned {
        double start = 0;
        double end = 0;
    };
    static constexpr int MAX_PLANNED = 4;
    Planned planned_[MAX_PLANNED]{};
    int plannedCount_ = 0;
};

}  // namespace vortel
