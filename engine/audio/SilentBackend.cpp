#include "engine/audio/SilentBackend.h"

#include "engine/audio/SoundProbe.h"

namespace engine::audio {

DecodeResult SilentBackend::decode(const std::string& path) {
    ProbeResult probe = probeSoundFile(path);
    DecodeResult result;
    if (!probe.ok) result.error = probe.error;
    else result.clip = std::make_shared<const Clip>(probe.durationMs);
    return result;
}

int SilentBackend::start(const ClipPtr& clip, double startMs, bool loop, float volume) {
    if (!clip || static_cast<int>(voices_.size()) >= maxVoices_) return -1;
    int id = next_++;
    voices_[id] = Voice{clip, startMs, loop, volume, false};
    return id;
}

void SilentBackend::stop(int voice) { voices_.erase(voice); }

void SilentBackend::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentBackend::pause(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentBackend::resume(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

int SilentBackend::activeVoices() const { return static_cast<int>(voices_.size()); }

const SilentBackend::Voice* SilentBackend::voice(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine::audio
