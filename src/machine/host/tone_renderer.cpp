#include "machine/host/tone_renderer.h"

#include <algorithm>
#include <cmath>

namespace vortel {

namespace {

// Where sound starts from silence: the middle of the wave's high half, so
// that the fade-in holds no edge of the square.
constexpr double START_PHASE = 0.25;

// The correction that rounds off a square's step over the sample on either
// side of it, keeping the harmonics above the sample rate from folding back
// as audible whistles.
double stepCorrection(double phase, double increment) {
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double square(double phase, double increment) {
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += stepCorrection(phase, increment);
    double fall = phase + 0.5;
    if (fall >= 1.0) {
        fall -= 1.0;
    }
    value -= stepCorrection(fall, increment);
    return value;
}

}  // namespace

bool ToneRenderer::audible(double frequency, double sampleRate) {
    return frequency > 0 && frequency < HIGHEST_AUDIBLE_HERTZ && frequency < sampleRate / 2;
}

void ToneRenderer::schedule(int frequency, double start, double end) {
    const double forgetBefore = start - HISTORY_SECONDS;
    std::erase_if(tones_, [forgetBefore](const Tone& tone) { return tone.end < forgetBefore; });
    if (end > start) {
        tones_.push_back({frequency, start, end});
    }
}

void ToneRenderer::stop(double at) {
    std::erase_if(tones_, [at](const Tone& tone) { return tone.start >= at; });
    for (Tone& tone : tones_) {
        tone.end = std::min(tone.end, at);
    }
}

bool ToneRenderer::silentFrom(double time) const {
    // The tones end in order: the last one ends last.
    return gain_ == 0 && (tones_.empty() || tones_.back().end <= time);
}

void ToneRenderer::render(float* out, std::size_t frames, double startTime, double sampleRate) {
    const double ramp = 1.0 / (RAMP_SECONDS * sampleRate);
    // The tones end in order, so the first one still sounding is found once.
    auto tone = std::partition_point(tones_.begin(), tones_.end(),
                                     [startTime](const Tone& t) { return t.end <= startTime; });
    for (std::size_t i = 0; i < frames; ++i) {
        const double time = startTime + static_cast<double>(i) / sampleRate;
        while (tone != tones_.end() && tone->end <= time) {
            ++tone;
        }
        const bool sounding =
            tone != tones_.end() && tone->start <= time && audible(tone->frequency, sampleRate);
        if (sounding) {
            if (gain_ == 0) {
                phase_ = START_PHASE;
            }
            frequency_ = tone->frequency;
            gain_ = std::min(1.0, gain_ + ramp);
        } else {
            gain_ = std::max(0.0, gain_ - ramp);
        }
        if (gain_ == 0) {
            out[i] = 0.0F;
            continue;
        }
        const double increment = frequency_ / sampleRate;
        out[i] = static_cast<float>(VOLUME * gain_ * square(phase_, increment));
        phase_ += increment;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
        }
    }
}

void BlockPlacement::pin(double origin, double now) {
    origin_ = origin;
    windowStart_ = now;
    windowEarliest_ = origin;
    pinned_ = true;
}

double BlockPlacement::place(double now, std::size_t frames, double sampleRate) {
    const double played = static_cast<double>(framesPlaced_) / sampleRate;
    const double origin = now - played;
    if (!pinned_ || origin > origin_ + STALL_SECONDS) {
        pin(origin, now);
    } else if (now - windowStart_ >= WINDOW_SECONDS && windowEarliest_ > origin_) {
        pin(std::min(windowEarliest_, origin), now);
    } else {
        if (now - windowStart_ >= WINDOW_SECONDS) {
            windowStart_ = now;
            windowEarliest_ = origin;
        }
        // A device that asks earlier than ever runs ahead: follow it at once.
        origin_ = std::min(origin_, origin);
        windowEarliest_ = std::min(windowEarliest_, origin);
    }
    framesPlaced_ += frames;
    return origin_ + played - static_cast<double>(frames) / sampleRate;
}

}  // namespace vortel
