#pragma once
// Plays animations on numbered tracks and poses a skeleton from them.
//
// - Tracks are applied in ascending order, so track 1 is layered over track 0:
//   what its animation keys wins, the rest shows track 0.
// - setAnimation replaces a track's animation. With a mix duration for the pair
//   (AnimationStateData) the old one keeps playing underneath and the new one's
//   weight rises linearly from 0 to 1 over the mix; attachment and draw-order
//   keys switch at the halfway weight.
// - addAnimation queues an animation after the last one of the track. A delay
//   > 0 starts it that many seconds after the previous entry started; a delay
//   ≤ 0 starts it when the previous entry's animation ends (its first pass for
//   a loop), less the pair's mix, plus the delay.
// - Time: update(delta) advances every track by delta × the state's timeScale
//   × the entry's timeScale (its speed factor). trackTime can be set freely,
//   e.g. to start a loop at a random point.
// - Notifications: start (an entry becomes current), complete (each time an
//   entry reaches the end of its animation, per loop), end (an entry is
//   replaced, cleared or has mixed out) and timeline events. Each entry has its
//   own listeners; the state has a list per kind. They are delivered after the
//   state has finished the call that caused them, entry listener first, then the
//   state's list in the order added; listeners may call back into the state.
//   Clearing a track fires end, never complete.
// - An animation with the state frozen (timeScale 0) never completes.
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/runtime/Subscription.h"

namespace engine::skeleton {

class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    const SkeletonData& skeletonData() const { return *data_; }
    float defaultMix = 0;
    // False (and nothing set) when either name is unknown.
    bool setMix(std::string_view from, std::string_view to, float duration);
    bool setMixBothWays(std::string_view a, std::string_view b, float duration) {
        const bool ok = setMix(a, b, duration);
        return setMix(b, a, duration) && ok;
    }
    float getMix(const Animation* from, const Animation* to) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

enum class TrackEventType { Start, End, Complete, Event };

struct TrackEntry;
// event is set only for TrackEventType::Event.
using TrackListener = std::function<void(TrackEntry& entry, const Event* event)>;

struct TrackEntry {
    int trackIndex = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0;      // seconds left before it starts playing
    float trackTime = 0;  // seconds played
    float timeScale = 1;  // speed factor of this entry
    float alpha = 1;      // weight
    float mixDuration = 0;
    float mixTime = 0;
    TrackListener onStart, onEnd, onComplete, onEvent;

    const std::string& name() const { return animation->name; }
    // Seconds into the animation: wraps for loops, stops at the end otherwise.
    float animationTime() const;
    bool isComplete() const { return animation->duration <= trackTime; }

private:
    friend class AnimationState;
    std::shared_ptr<TrackEntry> mixingFrom;
    std::shared_ptr<TrackEntry> next;
    float startOffset = 0;  // queued entries: the previous entry's trackTime at which this one starts
    bool begun = false;     // has had its first update
    bool completedOnce = false;
    bool ended = false;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const AnimationStateData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AnimationStateData& data() const { return *data_; }

    // Null (with a log line) for an unknown animation name or a negative track.
    std::shared_ptr<TrackEntry> setAnimation(int track, std::string_view name, bool loop);
    std::shared_ptr<TrackEntry> addAnimation(int track, std::string_view name, bool loop, float delay);
    void clearTracks();
    void clearTrack(int track);
    std::shared_ptr<TrackEntry> getCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    void update(float delta);
    void apply(Skeleton& skeleton) const;

    float timeScale = 1;

    int addListener(TrackEventType type, TrackListener listener);
    // The listener while the returned handle is held: dropping it removes exactly that
    // listener (also from inside a listener); after this state is gone it does nothing.
    [[nodiscard]] engine::runtime::Subscription subscribe(TrackEventType type, TrackListener listener);
    bool removeListener(TrackEventType type, int id);
    void clearListeners(TrackEventType type);
    void clearAllListeners();

private:
    struct Note {
        TrackEventType type;
        std::shared_ptr<TrackEntry> entry;
        const Event* event;
    };
    struct ListenerList {
        std::vector<std::pair<int, std::shared_ptr<TrackListener>>> items;
        bool dirty = false;
    };

    std::shared_ptr<TrackEntry> makeEntry(int track, const Animation* anim, bool loop);
    void ensureTrack(int track);
    void advanceEntry(TrackEntry& e, float dt, const std::shared_ptr<TrackEntry>& self);
    void endEntry(const std::shared_ptr<TrackEntry>& e);
    void queue(TrackEventType type, const std::shared_ptr<TrackEntry>& e, const Event* ev = nullptr);
    void drain();
    ListenerList& list(TrackEventType type) { return listeners_[static_cast<int>(type)]; }

    std::shared_ptr<const AnimationStateData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::vector<Note> notes_;
    std::vector<const Event*> scratchEvents_;
    // Entries kept for reuse (makeEntry); beyond this many, entries are made afresh.
    static constexpr std::size_t kEntryPoolSize = 16;
    static constexpr std::size_t kEntriesAtStart = 4;
    std::vector<std::shared_ptr<TrackEntry>> entryPool_;
    ListenerList listeners_[4];
    int nextListenerId_ = 1;
    bool draining_ = false;
    engine::runtime::SourceLife life_;  // for the handles of subscribe()
};

}  // namespace engine::skeleton
