/*
 * Plays decoded clips through SDL_mixer, one mixer channel per voice, with the channel number as
 * the voice id. A file is decoded into a clip in the device's own format; starting a voice claims
 * a free slot, prepares the samples from the wanted position and plays them. The slot keeps the
 * clip and any helper buffers alive until the voice is stopped, even if the sound has already
 * ended. Volume above 1 travels through an atomic gain that an effect on the audio thread reads.
 * When no device opens, a silent backend takes its place.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/SilentBackend.h"
#include "engine/runtime/Log.h"

namespace engine::audio {
namespace {

// Owns the mixer chunk, and keeps the frame size and rate that start needs to turn milliseconds
// into a byte offset.
class MixerClip final : public Clip {
public:
    MixerClip(Mix_Chunk* chunk, double durationMs, int frameBytes, int frequency, std::shared_ptr<std::atomic<bool>> open)
        : Clip(durationMs), chunk(chunk), frameBytes(frameBytes), frequency(frequency), open_(std::move(open)) {}
    ~MixerClip() override {
        if (open_->load()) {
            Mix_FreeChunk(chunk);
        } else {  // the device is closed: free what Mix_LoadWAV allocated by hand
            SDL_free(chunk->abuf);
            SDL_free(chunk);
        }
    }
    Mix_Chunk* chunk;
    int frameBytes;
    int frequency;

private:
    // Shared with the backend because a clip can outlive it; the destructor reads it to choose how
    // to free the chunk.
    std::shared_ptr<std::atomic<bool>> open_;
};

// Gain above 1 for 16-bit output; runs on the audio thread.
void gainEffect(int, void* stream, int len, void* udata) {
    // Relaxed order is enough: the gain is a single value and no other data is published with it.
    float gain = static_cast<std::atomic<float>*>(udata)->load(std::memory_order_relaxed);
    if (gain <= 1.0f) return;
    auto* s = static_cast<Sint16*>(stream);
    // The length is in bytes, two per sample, with the output channels interleaved.
    int n = len / 2;
    for (int i = 0; i < n; ++i) {
        float v = s[i] * gain;
        // Without the clamp a loud sample would not fit: 20000 at gain 2 is 40000 and is held at
        // 32767.
        s[i] = static_cast<Sint16>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

}  // namespace

// Never returns null, so callers need no check for a missing device.
std::unique_ptr<AudioBackend> openAudioBackend() {
    std::string error;
    if (auto mixer = MixerBackend::open(error)) return mixer;
    logLine("audio: no audio device (" + error + "); sounds play silent");
    return std::make_unique<SilentBackend>();
}

std::unique_ptr<MixerBackend> MixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // A decoder that fails to load does not stop the device from opening.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may differ from what was asked for. Durations and offsets use the actual rate and
    // channel count, and gainEffect can only read 16-bit samples.
    Mix_QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_S16SYS) {
        error = "SDL_mixer: the device refused 16-bit samples";
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kFirstChannels);
    auto backend =
        std::unique_ptr<MixerBackend>(new MixerBackend(frequency, channels, std::make_shared<std::atomic<bool>>(true)));
    // This list and the mixer's channels must stay the same size, since one index serves both.
    backend->channels_.resize(kFirstChannels);
    return backend;
}

MixerBackend::MixerBackend(int frequency, int channels, std::shared_ptr<std::atomic<bool>> open)
    : frequency_(frequency), outputChannels_(channels), open_(std::move(open)) {
    for (auto& g : gain_) g.store(1.0f);
}

MixerBackend::~MixerBackend() {
    // The order matters: halting ends the audio thread's reads before the buffers are freed, and
    // the slots drop their clips while the device is open. Only after closing does the flag
    // change, so surviving clips then free their chunks by hand.
    Mix_HaltChannel(-1);
    for (auto& c : channels_) release(c);
    Mix_CloseAudio();
    open_->store(false);
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

DecodeResult MixerBackend::decode(const std::string& path) {
    DecodeResult result;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        result.error = std::string("cannot open the file: ") + SDL_GetError();
        return result;
    }
    // Closed here rather than by the loader: not every failure path of the loader frees it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) {
        result.error = std::string("cannot decode: ") + Mix_GetError();
        return result;
    }
    int frameBytes = 2 * outputChannels_;
    // Refusing less than one frame guarantees start at least one, so its modulo and its frames - 1
    // are valid.
    if (chunk->alen < static_cast<Uint32>(frameBytes)) {
        Mix_FreeChunk(chunk);
        result.error = "no audio data";
        return result;
    }
    // In stereo a frame is 4 bytes: 176400 bytes are 44100 frames, or 1000 ms at 44100 Hz.
    double durationMs = static_cast<double>(chunk->alen / frameBytes) * 1000.0 / frequency_;
    result.clip = std::make_shared<const MixerClip>(chunk, durationMs, frameBytes, frequency_, open_);
    return result;
}

void MixerBackend::decodeThreadDone() { SDL_TLSCleanup(); }  // SDL's error text of that thread

int MixerBackend::start(const ClipPtr& clip, double startMs, bool loop, float volume) {
    // A null clip or one made by another backend gives no voice.
    auto* mc = dynamic_cast<const MixerClip*>(clip.get());
    if (!mc) return -1;
    int channel = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!channels_[i].used) {
            channel = static_cast<int>(i);
            break;
        }
    if (channel < 0) {
        if (static_cast<int>(channels_.size()) >= kMaxChannels) return -1;
        // Doubles up to the limit; the first new slot is the old size. The reference below is
        // taken after the resize, which may move the slots.
        int grown = std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2);
        channel = static_cast<int>(channels_.size());
        Mix_AllocateChannels(grown);
        channels_.resize(static_cast<std::size_t>(grown));
    }
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    Uint32 frames = mc->chunk->alen / static_cast<Uint32>(mc->frameBytes);
    auto startFrame = static_cast<Uint32>(std::clamp(startMs, 0.0, 1e12) / 1000.0 * mc->frequency);
    // With 1000 frames and a start at 1500, a loop wraps to 500 and a one-shot plays only the last
    // frame, 999.
    if (startFrame >= frames) startFrame = loop ? startFrame % frames : frames - 1;
    Uint32 offset = startFrame * static_cast<Uint32>(mc->frameBytes);
    Mix_Chunk* chunk = mc->chunk;
    if (offset > 0) {
        if (!loop) {
            // The view points into the clip's own samples, so the slot must hold the clip while it
            // plays.
            c.view = Mix_QuickLoad_RAW(mc->chunk->abuf + offset, mc->chunk->alen - offset);
        } else {
            // The mixer repeats a whole chunk, so a view of the tail would loop only the tail. A
            // copy rotated to the start does it: ABCD from C becomes CDAB.
            c.rotated = static_cast<unsigned char*>(SDL_malloc(mc->chunk->alen));
            if (c.rotated) {
                std::memcpy(c.rotated, mc->chunk->abuf + offset, mc->chunk->alen - offset);
                std::memcpy(c.rotated + (mc->chunk->alen - offset), mc->chunk->abuf, offset);
                c.view = Mix_QuickLoad_RAW(c.rotated, mc->chunk->alen);
            }
        }
        if (!c.view) {
            release(c);
            return -1;
        }
        chunk = c.view;
    }
    // Marked and counted before playing, so that release undoes both if the mixer refuses. The
    // volume is also set first, or the sound could begin at the slot's previous one.
    c.used = true;
    c.clip = clip;
    ++active_;
    setVolume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        release(c);
        return -1;
    }
    // Registered at every start because SDL_mixer drops a channel's effects when it finishes. The
    // audio thread keeps this pointer, so the gain must not move.
    Mix_RegisterEffect(channel, gainEffect, nullptr, &gain_[static_cast<std::size_t>(channel)]);
    return channel;
}

// Also cleans a half-prepared slot: the count drops only if the slot was marked used. The channel
// must not be playing, as its samples may be freed here.
void MixerBackend::release(Channel& c) {
    if (c.view) Mix_FreeChunk(c.view);  // frees only the struct: QuickLoad chunks do not own their samples
    c.view = nullptr;
    SDL_free(c.rotated);
    c.rotated = nullptr;
    c.clip.reset();
    if (c.used) --active_;
    c.used = false;
}

void MixerBackend::stop(int voice) {
    if (voice < 0 || voice >= static_cast<int>(channels_.size()) || !channels_[static_cast<std::size_t>(voice)].used) return;
    Mix_HaltChannel(voice);
    release(channels_[static_cast<std::size_t>(voice)]);
}

void MixerBackend::setVolume(int voice, float volume) {
    if (voice < 0 || voice >= static_cast<int>(channels_.size())) return;
    float v = std::clamp(volume, 0.0f, kMaxVolume);
    // Splits the volume in two: 2.5 gives gain 2.5 at full channel volume, 0.5 gives gain 1 at
    // half.
    gain_[static_cast<std::size_t>(voice)].store(std::max(1.0f, v));
    Mix_Volume(voice, static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerBackend::pause(int voice) {
    if (voice >= 0 && voice < static_cast<int>(channels_.size()) && channels_[static_cast<std::size_t>(voice)].used)
        Mix_Pause(voice);
}

void MixerBackend::resume(int voice) {
    if (voice >= 0 && voice < static_cast<int>(channels_.size()) && channels_[static_cast<std::size_t>(voice)].used)
        Mix_Resume(voice);
}

// Counts paused voices and ended one-shots too, until they are stopped.
int MixerBackend::activeVoices() const { return active_; }

// Asks the mixer itself, so an ended one-shot is false here while its slot is still taken. The
// lower bound matters: -1 would ask about all channels.
bool MixerBackend::mixerPlaying(int voice) const {
    return voice >= 0 && voice < static_cast<int>(channels_.size()) && Mix_Playing(voice) != 0;
}

}  // namespace engine::audio
