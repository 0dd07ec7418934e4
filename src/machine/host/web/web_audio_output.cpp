// The sound output in the browser: the host's tone renderer fills the blocks
// that the page's audio node asks for, placed on the timeline as the SDL
// output places its device's blocks. The page (page/vortel-page.js) makes
// the audio context at the first key, as browsers allow, and connects its
// node only while something is to be heard.
#include <emscripten.h>

#include <cstddef>
#include <vector>

#include "machine/host/audio_output.h"
#include "machine/host/host_time.h"
#include "machine/host/tone_renderer.h"

// clang-format off
EM_JS(void, vortelAudioWake, (int frequency), {
    Module.vortelPage.audioWake(frequency);
});
EM_JS(int, vortelAudioRate, (), {
    return Module.vortelPage.audioRate();
});
// clang-format on

namespace vortel {

namespace {

class WebAudioOutput;
// The output the page's node draws from; the program has one.
WebAudioOutput* current = nullptr;

class WebAudioOutput final : public AudioOutput {
  public:
    WebAudioOutput() { current = this; }
    ~WebAudioOutput() override { current = nullptr; }
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    void scheduleTone(int frequency, double start, double end) override {
        renderer_.schedule(frequency, start, end);
        vortelAudioWake(frequency);
    }
    void stopTones(double at) override { renderer_.stop(at); }

    bool audible() const override { return vortelAudioRate() > 0; }
    int sampleRate() const override { return vortelAudioRate(); }

    // The block of `frames` samples the node asks for now, or null when
    // nothing is to be heard from where it would start (the node rests).
    const float* fill(std::size_t frames, double rate) {
        const double start = placement_.place(hostMonotonicSeconds(), frames, rate);
        if (renderer_.silentFrom(start)) {
            placement_.resume();
            return nullptr;
        }
        samples_.resize(frames);
        renderer_.render(samples_.data(), frames, start, rate);
        return samples_.data();
    }

  private:
    ToneRenderer renderer_;
    BlockPlacement placement_;
    std::vector<float> samples_;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() {
    return std::make_unique<WebAudioOutput>();
}

}  // namespace vortel

// Called by the page's audio node, between the game's own steps.
extern "C" EMSCRIPTEN_KEEPALIVE const float* vortel_audio_fill(int frames, double rate) {
    if (vortel::current == nullptr || frames <= 0 || rate <= 0) {
        return nullptr;
    }
    return vortel::current->fill(static_cast<std::size_t>(frames), rate);
}
