#pragma once
// SDL_mixer backend: decodes MP3, Ogg Vorbis and WAV files into chunks and
// plays them on mixer channels, one channel per voice.
//
// Volume: an effective volume e in [0, 4] sets the channel volume to
// min(e, 1) x MIX_MAX_VOLUME; the part above 1 is a per-channel sample gain
// (e, at most 4) with clipping, so a sound asked to play at 4 is four times
// as loud as at 1 until it clips.
//
// Start positions: a one-shot starts from a view into its chunk; a loop that
// starts inside the sound plays a rotated copy of its samples, which loops
// seamlessly from that position.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine::audio {

// Opens the SDL_mixer backend; when no audio device opens, logs one line and
// returns the silent backend instead. Never fails.
std::unique_ptr<AudioBackend> openAudioBackend();

class MixerBackend final : public AudioBackend {
public:
    static constexpr int kFirstChannels = 32;
    static constexpr int kMaxChannels = 256;

    // Opens the default audio device (SDL_AUDIODRIVER picks the driver);
    // null with the reason in error when none opens.
    static std::unique_ptr<MixerBackend> open(std::string& error);
    ~MixerBackend() override;

    const char* name() const override { return "SDL_mixer"; }
    DecodeResult decode(const std::string& path) override;
    void decodeThreadDone() override;
    int start(const ClipPtr& clip, double startMs, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void pause(int voice) override;
    void resume(int voice) override;
    int activeVoices() const override;

    int allocatedChannels() const { return static_cast<int>(channels_.size()); }
    // Whether the mixer still plays the channel of a voice.
    bool mixerPlaying(int voice) const;

private:
    struct Channel {
        bool used = false;
        ClipPtr clip;
        Mix_Chunk* view = nullptr;  // our own chunk struct over the clip's or a rotated buffer
        unsigned char* rotated = nullptr;
    };
    MixerBackend(int frequency, int channels, std::shared_ptr<std::atomic<bool>> open);
    void release(Channel& c);

    int frequency_;
    int outputChannels_;
    std::shared_ptr<std::atomic<bool>> open_;
    std::vector<Channel> channels_;
    std::array<std::atomic<float>, kMaxChannels> gain_{};
    int active_ = 0;
};

}  // namespace engine::audio
