#pragma once
// A backend without a device: files are probed for their length and refused
// when broken, voices are bookkept but make no sound. Used by tests, headless
// runs and machines where no audio device opens.
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class SilentBackend final : public AudioBackend {
public:
    // A voice as the backend last heard of it, for tests.
    struct Voice {
        ClipPtr clip;
        double startMs = 0;
        bool loop = false;
        float volume = 0;
        bool paused = false;
    };

    // maxVoices bounds the voices at once, like a mixer's channel count.
    explicit SilentBackend(int maxVoices = 256) : maxVoices_(maxVoices) {}

    const char* name() const override { return "silent"; }
    DecodeResult decode(const std::string& path) override;
    int start(const ClipPtr& clip, double startMs, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void pause(int voice) override;
    void resume(int voice) override;
    int activeVoices() const override;

    // The live voice, or null.
    const Voice* voice(int id) const;

private:
    Voice* find(int id);

    int maxVoices_;
    // The live voices by id, in a list whose room is reserved for maxVoices at the first
    // start: starting and stopping voices allocates nothing after that.
    std::vector<std::pair<int, Voice>> voices_;
    int next_ = 0;
};

}  // namespace engine::audio
