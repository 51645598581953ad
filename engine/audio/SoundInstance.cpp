/*
 * Runs one sound as a small state machine, Waiting, Playing, Stopped or Ended, in which the frame
 * clock, not the device, decides when a sound is over. playFrom() and clipArrived() lead to
 * startVoice(), which asks the backend for a voice; advance() then moves the fade and position and
 * calls finish() at the end. A voice is optional: without one the sound runs its course in
 * silence. The backend is looked up through the group link on each use, so the calls here turn
 * into no-ops once the group is gone.
 */
#include "engine/audio/SoundInstance.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/audio/SoundGroup.h"
#include "engine/runtime/Log.h"

namespace engine::audio {

float clampVolume(float volume) {
    if (!(volume > 0)) return 0;  // also NaN
    return std::min(volume, kMaxVolume);
}

SoundInstance::SoundInstance(std::shared_ptr<GroupLink> link, std::string name, ClipPtr clip, bool waiting, bool loop,
                             float volume, double startMs)
    : link_(std::move(link)), name_(std::move(name)) {
    reuse(name_, std::move(clip), waiting, loop, volume, startMs);
}

// Resets what a play can have changed, so state added to the class needs a reset here too.
// nextListener_ is deliberately left running: an id kept from an earlier play then cannot remove a
// listener of the new one.
void SoundInstance::reuse(std::string_view name, ClipPtr clip, bool waiting, bool loop, float volume, double startMs) {
    releaseVoice();
    // The constructor passes name_ itself, and then there is nothing to copy.
    if (name.data() != name_.data()) name_.assign(name);
    clip_ = std::move(clip);
    loop_ = loop;
    volume_ = clampVolume(volume);
    position_ = std::max(0.0, startMs);
    state_ = waiting ? State::Waiting : State::Playing;
    if (!waiting && !clip_ && loop_) state_ = State::Stopped;  // an unplayable loop never starts
    paused_ = false;
    fade_ = Fade{};
    listeners_.clear();
}

SoundInstance::~SoundInstance() { releaseVoice(); }

AudioBackend* SoundInstance::backend() const { return link_ && link_->group ? &link_->group->backend() : nullptr; }

double SoundInstance::durationMs() const { return clip_ ? clip_->durationMs() : 0; }

float SoundInstance::effectiveVolume() const {
    float master = link_ && link_->group ? link_->group->masterVolume() : 0;
    // Clamped again because the inputs alone do not bound the product for the backend; without a
    // group the master counts as 0.
    return clampVolume(volume_ * master);
}

void SoundInstance::startVoice() {
    releaseVoice();
    if (!clip_ || state_ != State::Playing) return;
    double d = clip_->durationMs();
    // A loop of 1000 ms asked to start at 2500 starts at 500. The test for d > 0 matters because
    // fmod by zero gives NaN.
    if (loop_ && d > 0) position_ = std::fmod(position_, d);
    if (!loop_ && position_ >= d) return;  // ends on the next frame
    AudioBackend* b = backend();
    if (!b) return;
    voice_ = b->start(clip_, position_, loop_, effectiveVolume());
    // The state stays Playing, so advance() carries the sound to its normal end and callers
    // waiting for completion are not left hanging.
    if (voice_ < 0) {
        link_->group->noVoice(name_);
        return;
    }
    // Reached with a pause set while the file was still decoding: the voice is taken but held
    // until resume().
    if (paused_) b->pause(voice_);
}

void SoundInstance::releaseVoice() {
    if (voice_ < 0) return;
    if (AudioBackend* b = backend()) b->stop(voice_);
    voice_ = -1;
}

// Forgetting the voice id first means that neither this call nor the destructor stops it a second
// time.
void SoundInstance::detach() {
    voice_ = -1;
    link_.reset();
    if (needsFrames()) state_ = State::Stopped;
}

void SoundInstance::applyVolume() {
    if (voice_ < 0) return;
    if (AudioBackend* b = backend()) b->setVolume(voice_, effectiveVolume());
}

void SoundInstance::stop() {
    releaseVoice();
    fade_.active = false;
    paused_ = false;
    // An instance that has already ended keeps that state, so hasEnded() stays true after a late
    // stop().
    if (needsFrames()) state_ = State::Stopped;
}

void SoundInstance::pause() {
    if (!needsFrames() || paused_) return;
    paused_ = true;
    if (voice_ >= 0)
        if (AudioBackend* b = backend()) b->pause(voice_);
}

void SoundInstance::resume() {
    if (!needsFrames() || !paused_) return;
    paused_ = false;
    if (voice_ >= 0)
        if (AudioBackend* b = backend()) b->resume(voice_);
}

void SoundInstance::setVolume(float volume) {
    // A running fade would overwrite the new volume at the next advance().
    fade_.active = false;
    volume_ = clampVolume(volume);
    applyVolume();
}

SoundInstance& SoundInstance::fadeFrom(float from, float to, double ms, bool stopAtZero) {
    fade_ = Fade{true, clampVolume(from), clampVolume(to), std::max(0.0, ms), 0, stopAtZero};
    volume_ = fade_.from;
    applyVolume();
    return *this;
}

// Starts from the current volume, even in the middle of another fade, so the level does not jump.
SoundInstance& SoundInstance::fadeTo(float to, double ms, bool stopAtZero) { return fadeFrom(volume_, to, ms, stopAtZero); }

void SoundInstance::playFrom(double ms) {
    if (!link_ || !link_->group) return;  // the library has gone
    if (state_ == State::Waiting) {       // starts from there once the file is ready
        position_ = std::max(0.0, ms);
        paused_ = false;
        return;
    }
    releaseVoice();
    // Without a clip a one-shot becomes Playing again and ends once more, with its signal, on the
    // next frame; a loop would never end, so it stays stopped.
    state_ = clip_ || !loop_ ? State::Playing : State::Stopped;
    paused_ = false;
    position_ = std::max(0.0, ms);
    startVoice();
    if (needsFrames() && link_ && link_->group) link_->group->adopt(shared_from_this());
}

int SoundInstance::addCompletionListener(CompletionListener listener) {
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    // The end's copy of the listeners gets its room now, so that the end allocates no list.
    if (firing_.capacity() < listeners_.capacity()) firing_.reserve(listeners_.capacity());
    return id;
}

void SoundInstance::removeCompletionListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

engine::runtime::Subscription SoundInstance::subscribeCompletion(CompletionListener listener) {
    const int id = addCompletionListener(std::move(listener));
    // The callback captures this, so it may run only while the instance lives; the watch on life_
    // ties the handle to that.
    return engine::runtime::Subscription(life_.watch(), [this, id] { removeCompletionListener(id); });
}

void SoundInstance::removeCompletionListeners() { listeners_.clear(); }

void SoundInstance::clipArrived(ClipPtr clip) {
    if (state_ != State::Waiting) return;
    clip_ = std::move(clip);
    state_ = State::Playing;
    startVoice();
}

void SoundInstance::clipFailed() {
    if (state_ != State::Waiting) return;
    // Like an unplayable name: a one-shot ends on the next frame, a loop stops.
    state_ = loop_ ? State::Stopped : State::Playing;
}

// The voice is released and the state set before any listener runs, so a listener may call
// restart() and its new state is not overwritten afterwards.
void SoundInstance::finish() {
    releaseVoice();
    fade_.active = false;
    state_ = State::Ended;
    auto self = shared_from_this();  // a listener may drop the caller's last reference
    if (listeners_.empty()) return;
    // The listeners as they were when the end came, in a list whose room is kept.
    auto snapshot = std::move(firing_);
    // Dispatch walks a copy because listeners may add or remove entries in listeners_, which would
    // invalidate the iteration. One added during the dispatch waits for the next end.
    snapshot.assign(listeners_.begin(), listeners_.end());
    for (const auto& [id, listener] : snapshot) {
        // A listener removed by an earlier one during this dispatch is not called.
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
        if (!still) continue;
        try {
            listener(*this);
        } catch (const std::exception& e) {
            logLine("sound: a completion listener of '" + name_ + "' failed: " + e.what());
        } catch (...) {
            logLine("sound: a completion listener of '" + name_ + "' failed");
        }
    }
    snapshot.clear();
    firing_ = std::move(snapshot);
}

void SoundInstance::advance(double ms) {
    // Paused and waiting sounds keep both position and fade where they are. The negated comparison
    // also turns away NaN.
    if (state_ != State::Playing || paused_ || !(ms >= 0)) return;
    if (fade_.active) {
        fade_.elapsedMs += ms;
        // A fade from 1 to 0 over 1000 ms stands at 0.75 after 250 ms. A length of 0 gives t = 1
        // at once, which avoids the division and reaches the target in this step.
        double t = fade_.durationMs > 0 ? std::min(1.0, fade_.elapsedMs / fade_.durationMs) : 1.0;
        volume_ = static_cast<float>(static_cast<double>(fade_.from) + static_cast<double>(fade_.to - fade_.from) * t);
        applyVolume();
        if (t >= 1) {
            fade_.active = false;
            if (fade_.stopAtZero && fade_.to <= 0) {
                // Returning here means a sound faded out ends as Stopped, with no completion
                // signal, even if its clip would have run out in the same step.
                stop();
                return;
            }
        }
    }
    if (!clip_) {  // unplayable one-shot
        finish();
        return;
    }
    double d = clip_->durationMs();
    position_ += ms;
    if (loop_) {
        // The overshoot carries into the next pass: in a 1000 ms loop, 990 plus a 16 ms frame
        // gives 6. A one-shot in the same place is set back to 1000 and finishes.
        if (d > 0) position_ = std::fmod(position_, d);
    } else if (position_ >= d) {
        position_ = d;
        finish();
    }
}

}  // namespace engine::audio
