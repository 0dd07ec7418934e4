#include "machine/tone_generator.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
ToneGenerator::ToneGenerator(Machine& machine) : machine_(machine) {}
void ToneGenerator::playTone(int frequency, float ticks) {
    (void)frequency;
    (void)ticks;
}
void ToneGenerator::beep() { machine_.platform().bell(); }
void ToneGenerator::stopAll() {}

}  // namespace vortel
