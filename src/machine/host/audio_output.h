// The sound output of the real computer: renders the ToneGenerator's
// timeline as a square wave through SDL's audio (no window).
#pragma once

#include <memory>

#include "machine/platform.h"

namespace vortel {

// The timeline's times are on hostMonotonicSeconds().
double hostMonotonicSeconds();

class AudioOutput : public ToneSink {
  public:
    // Opens the default audio device. Where none can be opened, the result
    // is a silent sink that keeps the same timeline; nothing is printed.
    // Call before the terminal is taken over. The device is closed when the
    // output is destroyed.
    static std::unique_ptr<AudioOutput> open();
    // True when a real device renders the tones.
    virtual bool audible() const = 0;
    // Samples per second of the device; 0 for the silent sink.
    virtual int sampleRate() const = 0;
};

}  // namespace vortel
