/*
 * Plays animations on numbered tracks, cross-fades between them and reports their progress to
 * listeners. setAnimation() and addAnimation() place entries in tracks_ or chain them through
 * next; update() moves the times and swaps entries, and apply() only reads the result to pose the
 * skeleton. Starts, ends, completions and events are recorded in notes_, and drain() hands them
 * out once the tracks are consistent again, so listeners may call back into the state.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine::skeleton {
namespace {
// Stands in for an entry listener while it runs.
struct Placeholder {
    void operator()(TrackEntry&, const Event*) const {}
};
}  // namespace

bool AnimationStateData::setMix(std::string_view from, std::string_view to, float duration) {
    const Animation* a = data_->findAnimation(from);
    const Animation* b = data_->findAnimation(to);
    if (!a || !b) {
        logLine("[AnimationState] " + data_->name + ": no mix between unknown animations \"" + std::string(from) + "\" and \"" +
                std::string(to) + "\"");
        return false;
    }
    // The pair is directed: a mix from a to b says nothing of b to a. A negative duration becomes
    // 0, which means a hard cut and also overrides defaultMix.
    mixes_[{a, b}] = std::max(0.f, duration);
    return true;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix : it->second;
}

float TrackEntry::animationTime() const {
    const float d = animation->duration;
    if (d <= 0) return 0;
    // trackTime itself is not wrapped: with a duration of 2, a trackTime of 5 shows second 1 in a
    // loop and holds second 2, the last pose, without one.
    if (loop) return std::fmod(trackTime, d);
    return std::min(trackTime, d);
}

AnimationState::AnimationState(std::shared_ptr<const AnimationStateData> data) : data_(std::move(data)) {
    notes_.reserve(16);
    scratchEvents_.reserve(16);
    tracks_.reserve(2);
    entryPool_.reserve(kEntryPoolSize);
    // Room for what a state usually holds at once (the playing entry, the one it mixes from,
    // a queued one and the one replacing them), so that its first changes allocate nothing.
    for (std::size_t i = 0; i < kEntriesAtStart; ++i) entryPool_.push_back(std::make_shared<TrackEntry>());
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const Animation* anim, bool loop) {
    // An entry that nobody holds any more (not a track, not a queued note, not a caller) is
    // reused, so a state that chains animations allocates nothing once the pool has grown to
    // what it keeps at a time.
    std::shared_ptr<TrackEntry> e;
    for (const auto& pooled : entryPool_) {
        // A count of 1 means that the pool is the only owner. The reset wipes old listeners, times
        // and flags, so whoever wants to keep using an entry must hold its shared_ptr.
        if (pooled.use_count() == 1) {
            e = pooled;
            *e = TrackEntry{};
            break;
        }
    }
    if (!e) {
        e = std::make_shared<TrackEntry>();
        if (entryPool_.size() < kEntryPoolSize) entryPool_.push_back(e);
    }
    e->trackIndex = track;
    e->animation = anim;
    e->loop = loop;
    return e;
}

// Only grows, and new slots are null. Callers refuse negative numbers first, as the cast would
// turn them into huge sizes. Resizing can invalidate references into tracks_.
void AnimationState::ensureTrack(int track) {
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
}

void AnimationState::queue(TrackEventType type, const std::shared_ptr<TrackEntry>& e, const Event* ev) {
    notes_.push_back({type, e, ev});
}

void AnimationState::endEntry(const std::shared_ptr<TrackEntry>& e) {
    // The ended flag makes End go out once per entry, however many paths lead here. The note keeps
    // a share of the entry, so callers may drop theirs straight away.
    if (!e || e->ended) return;
    e->ended = true;
    e->next.reset();
    queue(TrackEventType::End, e);
    if (e->mixingFrom) {
        endEntry(e->mixingFrom);
        e->mixingFrom.reset();
    }
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation* anim = data_->skeletonData().findAnimation(name);
    if (!anim || track < 0) {
        logLine("[AnimationState] " + data_->skeletonData().name + ": no animation \"" + std::string(name) + "\"");
        return nullptr;
    }
    ensureTrack(track);
    auto entry = makeEntry(track, anim, loop);
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (auto cur = slot) {
        cur->next.reset();  // queued entries never start
        const float mix = data_->getMix(cur->animation, anim);
        // Fading needs an entry that has already played: one still delayed or not yet advanced is
        // ended at once. A fade already running is cut short first, so that at most two entries
        // blend on a track.
        if (mix > 0 && cur->delay <= 0 && cur->begun) {
            if (cur->mixingFrom) {
                endEntry(cur->mixingFrom);
                cur->mixingFrom.reset();
            }
            entry->mixingFrom = cur;
            entry->mixDuration = mix;
        } else {
            endEntry(cur);
        }
    }
    slot = entry;
    // The slot is filled before the note goes out, so a Start listener finds the new entry with
    // getCurrent(). When called from a listener, drain() returns at once and the outer one
    // delivers the note.
    queue(TrackEventType::Start, entry);
    drain();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* anim = data_->skeletonData().findAnimation(name);
    if (!anim || track < 0) {
        logLine("[AnimationState] " + data_->skeletonData().name + ": no animation \"" + std::string(name) + "\"");
        return nullptr;
    }
    ensureTrack(track);
    std::shared_ptr<TrackEntry> last = tracks_[static_cast<std::size_t>(track)];
    if (!last) {
        auto e = setAnimation(track, name, loop);
        // The Start note was queued inside setAnimation(), so it does not wait for this delay.
        if (e && delay > 0) e->delay = delay;
        return e;
    }
    while (last->next) last = last->next;
    auto entry = makeEntry(track, anim, loop);
    if (delay <= 0) {
        const float mix = data_->getMix(last->animation, anim);
        // With a last duration of 2, a mix of 0.2 and a delay of 0 the new entry starts at 1.8, so
        // that the fade finishes as the old animation ends; a delay of -0.5 makes it 1.3.
        entry->startOffset = std::max(0.f, last->animation->duration - mix + delay);
    } else {
        entry->startOffset = delay;
    }
    last->next = entry;
    return entry;
}

void AnimationState::clearTracks() {
    for (auto& t : tracks_) {
        if (t) endEntry(t);
        t.reset();
    }
    // Notes go out after all slots are empty; an animation started by an End listener would
    // otherwise be cleared again by the loop.
    drain();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    auto& t = tracks_[static_cast<std::size_t>(track)];
    if (!t) return;
    endEntry(t);
    t.reset();
    drain();
}

std::shared_ptr<TrackEntry> AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)];
}

// Moves an entry's time forward by dt and queues its events and completions.
void AnimationState::advanceEntry(TrackEntry& e, float dt, const std::shared_ptr<TrackEntry>& self) {
    const float prev = e.trackTime;
    const bool first = !e.begun;
    e.begun = true;
    e.trackTime += dt;
    const float now = e.trackTime;
    const Animation& anim = *e.animation;
    const float d = anim.duration;
    auto emitEvents = [&]() {
        for (const Event* ev : scratchEvents_) queue(TrackEventType::Event, self, ev);
        scratchEvents_.clear();
    };
    // A zero-length animation has no time to cross, so it completes on its first advance, and once
    // only even when looping.
    if (d <= 0) {
        anim.collectEvents(0, 0, first, scratchEvents_);
        emitEvents();
        if (!e.completedOnce) {
            e.completedOnce = true;
            queue(TrackEventType::Complete, self);
        }
        return;
    }
    if (e.loop) {
        const double loopsBefore = std::floor(static_cast<double>(prev) / static_cast<double>(d));
        const double loopsAfter = std::floor(static_cast<double>(now) / static_cast<double>(d));
        const float from = std::fmod(prev, d), to = std::fmod(now, d);
        if (loopsAfter <= loopsBefore) {
            anim.collectEvents(from, to, first, scratchEvents_);
            emitEvents();
            return;
        }
        // The end of this pass, whole passes skipped by a long step (at most one
        // more is reported), then the start of the current pass.
        anim.collectEvents(from, d, first, scratchEvents_);
        emitEvents();
        queue(TrackEventType::Complete, self);
        // With a duration of 1 and a step from 0.5 to 3.2, passes is 2: events from 0.5 to 1,
        // Complete, a whole pass, Complete, then 0 to 0.2. The third completion is left out.
        const int passes = static_cast<int>(std::min(loopsAfter - loopsBefore, 2.0));
        if (passes > 1) {
            anim.collectEvents(0, d, true, scratchEvents_);
            emitEvents();
            queue(TrackEventType::Complete, self);
        }
        // An event at 0 fires as the new pass starts, unless it ended exactly there
        // and the key at the end already stood for it.
        anim.collectEvents(0, to, true, scratchEvents_);
        emitEvents();
        return;
    }
    // Past its end an unlooped entry has nothing left to report, though it stays on the track.
    if (prev >= d && !first) return;
    anim.collectEvents(std::min(prev, d), std::min(now, d), first, scratchEvents_);
    emitEvents();
    if (prev < d && now >= d && !e.completedOnce) {
        e.completedOnce = true;
        queue(TrackEventType::Complete, self);
    }
}

// Listeners do not run inside the loop; all notes wait for the drain() at the end, so tracks_
// cannot change under it.
void AnimationState::update(float delta) {
    delta *= timeScale;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        std::shared_ptr<TrackEntry> e = tracks_[i];
        if (!e) continue;
        float dt = delta * e->timeScale;
        if (e->delay > 0) {
            e->delay -= dt;
            if (e->delay > 0) continue;
            // The part of the step beyond the delay is played: 0.05 left and a dt of 0.08 give an
            // advance of 0.03.
            dt = -e->delay;
            e->delay = 0;
        }
        advanceEntry(*e, dt, e);
        // A queued entry takes over once this one has played long enough.
        if (e->next && e->trackTime >= e->next->startOffset) {
            std::shared_ptr<TrackEntry> next = e->next;
            e->next.reset();
            // A trackTime of 1.85 against a startOffset of 1.8 carries 0.05 into the new entry and
            // its fade, so the chain does not slip to frame borders. At most one takeover happens
            // per track and update.
            const float carry = e->trackTime - next->startOffset;
            const float mix = data_->getMix(e->animation, next->animation);
            if (mix > 0) {
                if (e->mixingFrom) {
                    endEntry(e->mixingFrom);
                    e->mixingFrom.reset();
                }
                next->mixingFrom = e;
                next->mixDuration = mix;
            } else {
                endEntry(e);
            }
            tracks_[i] = next;
            queue(TrackEventType::Start, next);
            advanceEntry(*next, carry, next);
            next->mixTime = carry;
            e = next;
        } else if (e->mixingFrom) {
            // The fade runs on the state's time, not on the entry's own timeScale.
            e->mixTime += delta;
        }
        if (auto from = e->mixingFrom) {
            if (e->mixTime >= e->mixDuration) {
                endEntry(from);
                e->mixingFrom.reset();
            } else {
                // The outgoing entry keeps moving at its own speed, so its events and completions
                // are still reported during the fade.
                advanceEntry(*from, delta * from->timeScale, from);
            }
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const auto& e : tracks_) {
        if (!e || e->delay > 0) continue;
        if (const auto& from = e->mixingFrom) {
            const float m = e->mixDuration > 0 ? std::min(1.f, e->mixTime / e->mixDuration) : 1.f;
            // The old pose goes on with its full alpha and the new one follows with a growing
            // share: 0.05 into a fade of 0.2, m is 0.25.
            from->animation->apply(skeleton, from->animationTime(), from->alpha);
            e->animation->apply(skeleton, e->animationTime(), e->alpha * m);
        } else {
            e->animation->apply(skeleton, e->animationTime(), e->alpha);
        }
    }
}

int AnimationState::addListener(TrackEventType type, TrackListener listener) {
    const int id = nextListenerId_++;
    list(type).items.emplace_back(id, std::make_shared<TrackListener>(std::move(listener)));
    return id;
}

engine::runtime::Subscription AnimationState::subscribe(TrackEventType type, TrackListener listener) {
    const int id = addListener(type, std::move(listener));
    return engine::runtime::Subscription(life_.watch(), [this, type, id] { removeListener(type, id); });
}

bool AnimationState::removeListener(TrackEventType type, int id) {
    ListenerList& l = list(type);
    for (auto& [lid, fn] : l.items) {
        if (lid == id && fn) {
            // drain() walks the items by index, so during a delivery the slot is only emptied;
            // erasing would shift the rest. The dirty flag makes drain() tidy up at its end.
            fn = nullptr;
            l.dirty = true;
            if (!draining_) {
                std::erase_if(l.items, [](const auto& p) { return !p.second; });
                l.dirty = false;
            }
            return true;
        }
    }
    return false;
}

void AnimationState::clearListeners(TrackEventType type) {
    ListenerList& l = list(type);
    if (draining_) {
        for (auto& item : l.items) item.second = nullptr;
        l.dirty = true;
    } else {
        l.items.clear();
    }
}

void AnimationState::clearAllListeners() {
    for (int t = 0; t < 4; ++t) clearListeners(static_cast<TrackEventType>(t));
}

void AnimationState::drain() {
    if (draining_) return;  // the outer drain delivers what is queued meanwhile
    draining_ = true;
    for (std::size_t n = 0; n < notes_.size(); ++n) {
        // The copy also holds a share of the entry, which stays alive even if a listener clears
        // the track.
        const Note note = notes_[n];  // the vector may grow while listeners run
        TrackEntry& e = *note.entry;
        TrackListener* own = &e.onEvent;
        if (note.type == TrackEventType::Start) own = &e.onStart;
        else if (note.type == TrackEventType::End) own = &e.onEnd;
        else if (note.type == TrackEventType::Complete) own = &e.onComplete;
        // The entry's own listener runs before those of the state.
        if (*own) {
            // Moved out while it runs, so that it may replace or clear itself.
            TrackListener fn = std::move(*own);
            *own = Placeholder{};
            fn(e, note.event);
            if (own->target<Placeholder>()) *own = std::move(fn);  // not replaced nor cleared meanwhile
        }
        ListenerList& l = list(note.type);
        const std::size_t count = l.items.size();  // listeners added now wait for the next note
        for (std::size_t i = 0; i < count; ++i) {
            if (l.items[i].second) {
                const std::shared_ptr<TrackListener> fn = l.items[i].second;  // survives its own removal
                (*fn)(e, note.event);
            }
        }
    }
    // Gives up the notes' shares in their entries, which has to happen before makeEntry() can
    // reuse them.
    notes_.clear();
    for (auto& l : listeners_) {
        if (l.dirty) {
            std::erase_if(l.items, [](const auto& p) { return !p.second; });
            l.dirty = false;
        }
    }
    draining_ = false;
}

}  // namespace engine::skeleton
