/*
 * Ties together a table of sound names, the instances in play and the audio backend. A load queues
 * a decode whose result comes back through decoded(), which hands the clip to instances already
 * waiting for that name; play() itself never waits. The frame step moves a snapshot of instances,
 * then prunes the finished ones into a small pool from which play() takes its next instance.
 * Instances reach the group through a shared link, which the destructor clears so that handles
 * held elsewhere find no group.
 */
#include "engine/audio/SoundGroup.h"

#include <algorithm>

#include "engine/audio/SoundLibrary.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"

namespace engine::audio {

namespace {
constexpr std::size_t kMaxSpares = 16;
}

SoundGroup::SoundGroup(std::string name, SoundLibrary& library, AudioBackend& backend)
    : name_(std::move(name)), library_(library), backend_(backend), link_(std::make_shared<GroupLink>()) {
    link_->group = this;
    spares_.reserve(kMaxSpares);
}

// The order matters: voices are stopped while the link still leads to the backend. Once the link
// is null, an instance held outside the group gets no backend, and playFrom() on it returns at
// once.
SoundGroup::~SoundGroup() {
    stopAll();
    for (auto& instance : live_) instance->detach();
    link_->group = nullptr;
}

// Instances already playing the old clip go on with it, since each holds its own reference. The
// new generation makes the result of an earlier decode of this name stale, and erasing the warning
// mark lets play() warn about the name afresh.
void SoundGroup::load(const std::string& path, const std::string& name) {
    Entry& entry = sounds_[name];
    entry.path = path;
    entry.state = EntryState::Decoding;
    entry.clip.reset();
    entry.generation = library_.queueDecode(link_, name, path);
    warned_.erase(name);
}

void SoundGroup::remove(const std::string& name) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    // With the entry gone, a decode still running is dropped when it reaches decoded(). Instances
    // waiting for it are stopped below, so none is left waiting.
    sounds_.erase(it);
    // Spares of the sound let its clip go now.
    std::erase_if(spares_, [&](const SoundInstancePtr& i) {
        if (i->name() != name) return false;
        i->inGroupSpares = false;
        return true;
    });
    auto snapshot = live_;
    for (auto& instance : snapshot)
        if (instance->name() == name) instance->stop();
    prune();
}

bool SoundGroup::has(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

bool SoundGroup::isLoaded(std::string_view name) const {
    auto it = sounds_.find(name);
    return it != sounds_.end() && it->second.state == EntryState::Ready;
}

bool SoundGroup::isDecoding(std::string_view name) const {
    auto it = sounds_.find(name);
    return it != sounds_.end() && it->second.state == EntryState::Decoding;
}

void SoundGroup::warnUnplayable(const std::string& name, const char* why) {
    if (!warned_.insert(name).second) return;
    logLine("sound: '" + name + "' " + why + " in group '" + name_ + "'; it plays silent");
}

// Picks one of three starts: with a clip, waiting for one, or without one. An unplayable one-shot
// still joins the live list, because the next advance() is what ends it and fires its completion
// signal; an unplayable loop is already stopped, so adopt() turns it away.
SoundInstancePtr SoundGroup::play(const std::string& name, float volume, double startMs, bool loop) {
    ClipPtr clip;
    bool waiting = false;
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        warnUnplayable(name, "is not loaded");
    } else if (it->second.state == EntryState::Failed) {
        warnUnplayable(name, "could not be loaded");
    } else if (it->second.state == EntryState::Decoding) {
        waiting = true;
    } else {
        clip = it->second.clip;
    }
    // The fields are built only for an open trace: a sound played in play allocates no JSON.
    if (engine::Trace::instance().enabled())
        engine::trace("sound",
                      {{"group", name_}, {"name", name}, {"loop", loop}, {"volume", clampVolume(volume)}, {"startMs", startMs}});
    SoundInstancePtr instance = spare();
    if (instance) instance->reuse(name, clip, waiting, loop, volume, startMs);
    else instance = std::make_shared<SoundInstance>(link_, name, clip, waiting, loop, volume, startMs);
    // Must follow make_shared: playFrom() calls shared_from_this(), which needs an owning pointer
    // to exist.
    if (clip) instance->playFrom(startMs);  // takes a voice and joins the live list
    else adopt(instance);
    return instance;
}

SoundInstancePtr SoundGroup::playFx(const std::string& name, float volume, double startMs) {
    return play(name, volume, startMs, false);
}

SoundInstancePtr SoundGroup::playLoop(const std::string& name, float volume, double startMs) {
    return play(name, volume, startMs, true);
}

SoundInstancePtr SoundGroup::getSound(std::string_view name) const {
    // Walks backwards because adopt() appends, so the latest to join is met first. The
    // needsFrames() test skips stopped instances that prune() has not yet taken out.
    for (auto it = live_.rbegin(); it != live_.rend(); ++it)
        if ((*it)->name() == name && (*it)->needsFrames()) return *it;
    return nullptr;
}

void SoundGroup::setMasterVolume(float volume) {
    // A request of 3 becomes 1, and NaN becomes 0. Instances without a voice need no update, as
    // startVoice() reads the master volume when they get one.
    master_ = std::min(1.0f, clampVolume(volume));
    for (auto& instance : live_) instance->applyVolume();
}

void SoundGroup::pauseAll() {
    auto snapshot = live_;
    for (auto& instance : snapshot)
        if (instance->isPlaying()) instance->pause();
}

// Resumes instances that were paused one by one as well: nothing records which of them pauseAll()
// paused.
void SoundGroup::resumeAll() {
    auto snapshot = live_;
    for (auto& instance : snapshot)
        if (instance->isPaused()) instance->resume();
}

void SoundGroup::stopAll() {
    auto snapshot = live_;
    for (auto& instance : snapshot) instance->stop();
    prune();
}

std::size_t SoundGroup::liveCount() const {
    return static_cast<std::size_t>(std::count_if(live_.begin(), live_.end(), [](const auto& i) { return i->needsFrames(); }));
}

void SoundGroup::adopt(const SoundInstancePtr& instance) {
    // The flag keeps an instance from being listed twice, for example when a caller restarts one
    // that is still live; a second entry would move it twice per frame.
    if (instance->inGroupList || !instance->needsFrames()) return;
    instance->inGroupList = true;
    live_.push_back(instance);
}

void SoundGroup::noVoice(const std::string& soundName) {
    // One line for the whole life of the group, whichever sound lacks a voice. The instance stays
    // in play, so its position runs on and its end still comes.
    if (warnedNoVoice_) return;
    warnedNoVoice_ = true;
    logLine("sound: no free voice for '" + soundName + "' in group '" + name_ + "'; it plays silent");
}

void SoundGroup::prune() {
    std::erase_if(live_, [this](const SoundInstancePtr& i) {
        if (i->needsFrames()) return false;
        i->inGroupList = false;
        // An instance restarted by its caller may still sit among the spares from its last end, so
        // the flag prevents a second entry. Beyond kMaxSpares the instance is simply let go;
        // staying within the reserved room also avoids an allocation here.
        if (!i->inGroupSpares && spares_.size() < kMaxSpares) {
            i->inGroupSpares = true;
            spares_.push_back(i);
        }
        return true;
    });
}

SoundInstancePtr SoundGroup::spare() {
    for (std::size_t k = 0; k < spares_.size(); ++k) {
        SoundInstancePtr& candidate = spares_[k];
        // Held by the caller that played it, or played again by it: not this one's to give.
        if (candidate.use_count() != 1 || candidate->needsFrames()) continue;
        SoundInstancePtr out = std::move(candidate);
        candidate = std::move(spares_.back());
        spares_.pop_back();
        out->inGroupSpares = false;
        return out;
    }
    return nullptr;
}

bool SoundGroup::advance(const std::vector<SoundInstancePtr>& instances, double ms) {
    // The local copy outlives the group, so the null test after each step works even when this
    // object is gone. On that path no member may be touched, hence the return before prune().
    auto link = link_;  // a completion listener may destroy this group
    for (auto& instance : instances) {
        instance->advance(ms);
        if (!link->group) return false;
    }
    prune();
    return true;
}

void SoundGroup::decoded(const std::string& name, std::uint64_t generation, DecodeResult result) {
    auto it = sounds_.find(name);
    // If a name is loaded twice in a row, the first decode may end after the second load; its
    // generation no longer matches, so it cannot overwrite the newer entry.
    if (it == sounds_.end() || it->second.generation != generation) return;  // removed or loaded again since
    Entry& entry = it->second;
    if (result.clip) {
        entry.state = EntryState::Ready;
        entry.clip = result.clip;
    } else {
        entry.state = EntryState::Failed;
        logLine("sound: cannot load '" + entry.path + "' as '" + name + "' in group '" + name_ + "': " + result.error);
        // The failure has just been logged, so marking the name here keeps play() from logging it
        // a second time.
        warned_.insert(name);
    }
    auto snapshot = live_;
    // Instances of the name that are not waiting ignore both calls, so those still playing an
    // earlier clip are not disturbed.
    for (auto& instance : snapshot) {
        if (instance->name() != name) continue;
        if (result.clip) instance->clipArrived(result.clip);
        else instance->clipFailed();
    }
    prune();
}

}  // namespace engine::audio
