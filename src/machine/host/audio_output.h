// The sound output of the real computer: renders the ToneGenerator's
// timeline as a square wave through SDL's audio (no window). The timeline's
// times are on hostMonotonicSeconds() (host_time.h).
#pragma once

#include <memory>

#include "machine/platform.h"

namespace vortel {

class AudioOutput : public ToneSink {
  public:
    // Starts opening the default audio device and returns at once; the
    // timeline is kept meanwhile. Where no device can be opened the output
    // stays silent with the same timeline; nothing is printed (standard
    // error is silenced while the device is opened and closed). The device
    // is closed when the output is destroyed.
    static std::unique_ptr<AudioOutput> open();
    // True when a real device renders the tones; waits for the opening.
    virtual bool audible() const = 0;
    // Samples per second of the device, 0 without one; waits for the opening.
    virtual int sampleRate() const = 0;
};

}  // namespace vortel
