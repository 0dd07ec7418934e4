#include "machine/tone_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "machine/errors.h"
#include "machine/platform.h"
#include "machine/random_source.h"

namespace vortel {

namespace {

// A tick is 22 units of length; a unit lasts about one and a half periods.
constexpr ExtendedReal UNITS_PER_TICK = 22;
constexpr double QUIET = std::numeric_limits<double>::lowest();
// Times that differ by less than this are the same moment: the timeline adds
// periods in floating point, and a wake at "one period before the end" must
// find the tone down to its last period, not a rounding error more.
constexpr double SLACK = 1e-6;

}  // namespace

ToneGenerator::ToneGenerator(Platform& platform) : platform_(platform), lastEnd_(QUIET) {}

void ToneGenerator::prune(double now) {
    int kept = 0;
    for (int i = 0; i < plannedCount_; ++i) {
        if (planned_[i].end > now + SLACK) {
            planned_[kept++] = planned_[i];
        }
    }
    plannedCount_ = kept;
}

double ToneGenerator::secondsUntilRoom() {
    const double now = platform_.monotonicSeconds();
    prune(now);
    int waiting = 0;
    bool soundingLong = false;
    for (int i = 0; i < plannedCount_; ++i) {
        const Planned& tone = planned_[i];
        if (tone.start > now + SLACK) {
            ++waiting;
        } else if (tone.end - now > PERIOD_SECONDS + SLACK) {
            soundingLong = true;
        }
    }
    // The last condition never holds with the rule above; it guards the table.
    if (waiting <= 1 && !soundingLong && plannedCount_ < MAX_PLANNED) {
        return 0.0;
    }
    // Until the next moment the answer can change: a tone starts, reaches
    // its last period, or ends.
    double wake = std::numeric_limits<double>::max();
    for (int i = 0; i < plannedCount_; ++i) {
        for (double event :
             {planned_[i].start, planned_[i].end - PERIOD_SECONDS, planned_[i].end}) {
            if (event > now + SLACK) {
                wake = std::min(wake, event);
            }
        }
    }
    return wake - now;
}

int ToneGenerator::prepareTone(float ticks) {
    // Written so that NaN is refused too.
    if (!(ticks >= 0.0F) || roundHalfEven(ticks) > MAX_TICKS) {
        raiseError(ErrorCode::IllegalFunctionCall);
    }
    if (ticks == 0.0F) {
        stopAll();
        return 0;
    }
    // Too short to sound: nothing is played and nothing is waited for.
    const ExtendedReal n = roundHalfEven(UNITS_PER_TICK * ticks);
    return static_cast<int>((n + floorReal(n / 2)).toInt64());
}

void ToneGenerator::queueTone(int frequency, int periods) {
    if (frequency < MIN_FREQUENCY || frequency > MAX_FREQUENCY) {
        raiseError(ErrorCode::IllegalFunctionCall);
    }
    const double now = platform_.monotonicSeconds();
    prune(now);
    Planned tone;
    tone.start = std::max(now, lastEnd_);
    tone.end = tone.start + static_cast<double>(periods) * PERIOD_SECONDS;
    planned_[plannedCount_++] = tone;
    lastEnd_ = tone.end;
    platform_.toneSink().scheduleTone(frequency, tone.start, tone.end);
}

double ToneGenerator::secondsUntilQuiet() const {
    return lastEnd_ - platform_.monotonicSeconds();
}

void ToneGenerator::stopAll() {
    const double now = platform_.monotonicSeconds();
    plannedCount_ = 0;
    lastEnd_ = QUIET;
    platform_.toneSink().stopTones(now);
}

}  // namespace vortel
