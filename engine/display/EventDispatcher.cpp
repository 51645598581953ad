/*
 * Gives event names numbers and delivers events to the listeners filed under them. Each dispatcher
 * keeps its listeners in order of registration; removal only marks an entry, and marked entries
 * are erased once no dispatch is running on that object. dispatchEvent prepares the event, then
 * runs invoke on one object or along the bubble chain. The name table and the id counter are
 * shared by all dispatchers and nothing here locks them, so calls must not overlap between
 * threads.
 */
#include "engine/display/EventDispatcher.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace engine::display {

namespace {
// is_transparent lets find() take a string_view without building a std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The interned names; the numbers of `eventTypes` are given first, in their order.
std::unordered_map<std::string, EventTypeId, NameHash, std::equal_to<>>& typeTable() {
    static auto* table = [] {
        auto* t = new std::unordered_map<std::string, EventTypeId, NameHash, std::equal_to<>>();
        // The order must match eventTypes: each name gets the table size plus one, so "added" is 1
        // and "touch" is 6. Reordering would break comparisons with those constants.
        for (const char* name : {events::kAdded, events::kAddedToStage, events::kRemoved, events::kRemovedFromStage,
                                 events::kEnterFrame, events::kTouch})
            t->emplace(name, EventTypeId(t->size() + 1));
        return t;
    }();
    return *table;
}
}  // namespace

EventTypeId internEventType(std::string_view name) {
    auto& table = typeTable();
    if (auto it = table.find(name); it != table.end()) return it->second;
    // Names are never erased, so size plus one is always a fresh number and never 0.
    const auto id = EventTypeId(table.size() + 1);
    table.emplace(std::string(name), id);
    return id;
}

EventTypeId findEventType(std::string_view name) {
    const auto& table = typeTable();
    auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

// One counter for all dispatchers, so an id names a single listener in the process and 0 is never
// given.
ListenerId EventDispatcher::nextId_ = 1;

ListenerId EventDispatcher::addEventListener(std::string_view type, EventListener listener) {
    ListenerId id = nextId_++;
    const EventTypeId t = internEventType(type);
    entries_.push_back(Entry{t, id, std::make_shared<EventListener>(std::move(listener))});
    listenersChanged(t, +1);
    return id;
}

void EventDispatcher::markRemoved(Entry& e) {
    e.removed = true;
    needsCompaction_ = true;
    // Reported when marking, not when erasing, so counts drop at once even during a dispatch.
    // Callers skip entries already marked, which keeps a listener from being counted off twice.
    listenersChanged(e.type, -1);
}

Subscription EventDispatcher::subscribe(std::string_view type, EventListener listener) {
    const ListenerId id = addEventListener(type, std::move(listener));
    return Subscription(life_.watch(), [this, id] { removeEventListener(id); });
}

void EventDispatcher::removeEventListener(std::string_view type, ListenerId id) {
    // Looks up without interning, so asking for an unused name does not grow the table.
    const EventTypeId t = findEventType(type);
    if (t == 0) return;
    for (auto& e : entries_)
        if (!e.removed && e.id == id && e.type == t) markRemoved(e);
    compact();
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& e : entries_)
        if (!e.removed && e.id == id) markRemoved(e);
    compact();
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    if (entries_.empty()) return;
    const EventTypeId t = type.empty() ? 0 : findEventType(type);
    // Below, 0 stands for every type. An unknown name also gives 0 and must leave here, or it
    // would remove all listeners.
    if (!type.empty() && t == 0) return;
    for (auto& e : entries_)
        if (!e.removed && (t == 0 || e.type == t)) markRemoved(e);
    compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    if (entries_.empty()) return false;
    const EventTypeId t = findEventType(type);
    return t != 0 && hasListenerOf(t);
}

bool EventDispatcher::hasListenerOf(EventTypeId type) const {
    for (const auto& e : entries_)
        if (!e.removed && e.type == type) return true;
    return false;
}

void EventDispatcher::compact() {
    // dispatching_ is a depth, since a listener may dispatch on the same object again; only the
    // outermost dispatch may erase.
    if (dispatching_ > 0 || !needsCompaction_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }), entries_.end());
    needsCompaction_ = false;
}

void EventDispatcher::invoke(Event& event) {
    if (entries_.empty()) return;
    // A listener may drop the last reference to this object, and the members are still used after
    // the loop. Where keepAlive() returns null, the caller must hold the object.
    auto alive = keepAlive();
    event.currentTarget_ = this;
    ++dispatching_;
    // Only listeners present when the dispatch began; entries are appended, so a
    // count taken now bounds them. Indices stay valid: nothing is erased while dispatching.
    const std::size_t count = entries_.size();
    const EventTypeId type = event.typeId();
    for (std::size_t i = 0; i < count && !event.stoppedNow_; ++i) {
        if (entries_[i].removed || entries_[i].type != type) continue;
        auto fn = entries_[i].fn;  // held: a listener may add entries and move the vector
        (*fn)(event);
    }
    --dispatching_;
    compact();
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Clearing the flags lets the same event be dispatched again after it was stopped.
    event.stopped_ = event.stoppedNow_ = false;
    if (!event.bubbles()) {
        invoke(event);
        return;
    }
    // Nobody on the chain listens: nothing to call, nothing to build (display objects
    // bubble "added" and "removed" at every move, mostly unheard).
    bool heard = false;
    const EventTypeId type = event.typeId();
    for (EventDispatcher* d = this; d && !heard; d = d->bubbleParent()) heard = d->hasListenerOf(type);
    if (!heard) return;
    // Bubble: the chain is fixed before any listener runs.
    std::vector<std::shared_ptr<void>> keep;
    std::vector<EventDispatcher*> chain;
    for (EventDispatcher* d = this; d; d = d->bubbleParent()) {
        chain.push_back(d);
        // Holds each ancestor until its turn, even if a listener further down detaches or releases
        // it.
        keep.push_back(d->keepAlive());
    }
    for (EventDispatcher* d : chain) {
        d->invoke(event);
        // stopPropagation() lets the remaining listeners of this object run and ends the climb
        // here; stopImmediatePropagation() also ends the loop in invoke.
        if (event.stopped_) break;
    }
}

void EventDispatcher::dispatchEventWith(const char* type, bool bubbles, std::any data) {
    // A bubbling event cannot be dropped here, as an ancestor may listen; dispatchEvent checks the
    // whole chain.
    if (!bubbles && !hasEventListener(type)) return;
    // The std::string picks the other overload; passing type as it is would call this one again
    // without end.
    dispatchEventWith(std::string(type), bubbles, std::move(data));
}

void EventDispatcher::dispatchEventWith(std::string type, bool bubbles, std::any data) {
    if (!bubbles && !hasEventListener(type)) return;
    Event e(std::move(type), bubbles, std::move(data));
    dispatchEvent(e);
}

}  // namespace engine::display
