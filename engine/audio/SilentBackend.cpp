/*
 * Keeps a table of voices that changes only through calls: a voice enters in start() and leaves in
 * stop(), and no clock here ends one, so a caller must stop each voice it started. Ids count up
 * and are not handed out again after a stop, so setVolume(), pause() and resume() with an old id
 * find nothing and do nothing.
 */
#include "engine/audio/SilentBackend.h"

#include <algorithm>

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
    if (voices_.capacity() == 0) voices_.reserve(static_cast<std::size_t>(std::max(maxVoices_, 0)));
    int id = next_++;
    voices_.emplace_back(id, Voice{clip, startMs, loop, volume, false});
    return id;
}

SilentBackend::Voice* SilentBackend::find(int id) {
    for (auto& [voiceId, voice] : voices_)
        if (voiceId == id) return &voice;
    return nullptr;
}

void SilentBackend::stop(int voice) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->first == voice) {
            // The last voice fills the gap, so order is lost: stopping 0 among 0, 1, 2 leaves 2,
            // 1. A pointer got from voice() may then show another voice.
            if (&*it != &voices_.back()) *it = std::move(voices_.back());
            voices_.pop_back();
            return;
        }
}

void SilentBackend::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) v->volume = volume;
}

void SilentBackend::pause(int voice) {
    if (Voice* v = find(voice)) v->paused = true;
}

void SilentBackend::resume(int voice) {
    if (Voice* v = find(voice)) v->paused = false;
}

int SilentBackend::activeVoices() const { return static_cast<int>(voices_.size()); }

const SilentBackend::Voice* SilentBackend::voice(int id) const { return const_cast<SilentBackend*>(this)->find(id); }

}  // namespace engine::audio
