#include "engine/display/EventDispatcher.h"

#include <algorithm>

namespace engine::display {

ListenerId EventDispatcher::nextId_ = 1;

ListenerId EventDispatcher::addEventListener(std::string_view type, EventListener listener) {
    ListenerId id = nextId_++;
    entries_.push_back(Entry{std::string(type), id, std::make_shared<EventListener>(std::move(listener))});
    return id;
}

void EventDispatcher::removeEventListener(std::string_view type, ListenerId id) {
    for (auto& e : entries_)
        if (!e.removed && e.id == id && e.type == type) e.removed = true, needsCompaction_ = true;
    compact();
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& e : entries_)
        if (!e.removed && e.id == id) e.removed = true, needsCompaction_ = true;
    compact();
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    for (auto& e : entries_)
        if (!e.removed && (type.empty() || e.type == type)) e.removed = true, needsCompaction_ = true;
    compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    for (const auto& e : entries_)
        if (!e.removed && e.type == type) return true;
    return false;
}

void EventDispatcher::compact() {
    if (dispatching_ > 0 || !needsCompaction_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }), entries_.end());
    needsCompaction_ = false;
}

void EventDispatcher::invoke(Event& event) {
    if (entries_.empty()) return;
    auto alive = keepAlive();
    event.currentTarget_ = this;
    ++dispatching_;
    // Only listeners present when the dispatch began; entries are appended, so a
    // count taken now bounds them. Indices stay valid: nothing is erased while dispatching.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && !event.stoppedNow_; ++i) {
        if (entries_[i].removed || entries_[i].type != event.type()) continue;
        auto fn = entries_[i].fn;  // held: a listener may add entries and move the vector
        (*fn)(event);
    }
    --dispatching_;
    compact();
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.stopped_ = event.stoppedNow_ = false;
    if (!event.bubbles()) {
        invoke(event);
        return;
    }
    // Nobody on the chain listens: nothing to call, nothing to build (display objects
    // bubble "added" and "removed" at every move, mostly unheard).
    bool heard = false;
    for (EventDispatcher* d = this; d && !heard; d = d->bubbleParent()) heard = d->hasEventListener(event.type());
    if (!heard) return;
    // Bubble: the chain is fixed before any listener runs.
    std::vector<std::shared_ptr<void>> keep;
    std::vector<EventDispatcher*> chain;
    for (EventDispatcher* d = this; d; d = d->bubbleParent()) {
        chain.push_back(d);
        keep.push_back(d->keepAlive());
    }
    for (EventDispatcher* d : chain) {
        d->invoke(event);
        if (event.stopped_) break;
    }
}

void EventDispatcher::dispatchEventWith(const char* type, bool bubbles, std::any data) {
    if (!bubbles && !hasEventListener(type)) return;
    dispatchEventWith(std::string(type), bubbles, std::move(data));
}

void EventDispatcher::dispatchEventWith(std::string type, bool bubbles, std::any data) {
    if (!bubbles && !hasEventListener(type)) return;
    Event e(std::move(type), bubbles, std::move(data));
    dispatchEvent(e);
}

}  // namespace engine::display
