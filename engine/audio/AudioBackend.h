#pragma once
// The thin layer between the sound library and a sound device. The library
// keeps every decision (positions, fades, completion) on its own frame clock;
// a backend only decodes files and starts, stops and mixes voices.
#include <memory>
#include <string>

namespace engine::audio {

// The highest volume an instance may ask for (instance x group master).
// Up to 1 the mixer's channel volume carries it; above 1 the backend applies
// the rest as a sample gain with clipping.
inline constexpr float kMaxVolume = 4.0f;

// Decoded sound data owned by a backend. Immutable once made, so it may be
// shared between the loader thread, the groups and the playing voices.
class Clip {
public:
    explicit Clip(double durationMs) : durationMs_(durationMs) {}
    virtual ~Clip() = default;
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    double durationMs() const { return durationMs_; }

private:
    double durationMs_;
};
using ClipPtr = std::shared_ptr<const Clip>;

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // why, when clip is null
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for log lines ("SDL_mixer", "silent").
    virtual const char* name() const = 0;

    // Decodes a whole file. Called from the loader thread, one call at a time,
    // never at the same time as another decode.
    virtual DecodeResult decode(const std::string& path) = 0;
    // Called on the loader thread just before it ends (to free its per-thread state).
    virtual void decodeThreadDone() {}

    // Starts a voice of the clip at startMs (0 <= startMs < duration); a loop
    // plays endlessly from there, wrapping to the start. volume is the
    // effective volume in [0, kMaxVolume]. Returns a voice id >= 0, or -1 when
    // no voice can be had.
    virtual int start(const ClipPtr& clip, double startMs, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;

    // Voices started and not yet stopped.
    virtual int activeVoices() const = 0;
};

}  // namespace engine::audio
