/*
 * Passes gameplay events to catch-all subscribers while reusing the memory of earlier dispatches.
 * A dispatch leaves at once when idle() holds, otherwise prepare() sizes the argument list of the
 * current depth_, the caller fills it from index 1, and run() traces it and calls the subscribers.
 * run() raises depth_ around the callbacks, so an event announced from inside one works on its own
 * list and snapshot. The shared flag alive_ tells running dispatches and subscription handles that
 * the bus has been destroyed.
 */
#include "managers/EventStatisticManager.h"

#include <algorithm>

#include "engine/runtime/Trace.h"

namespace tristate {

EventStatisticManager::EventStatisticManager() {
    // Texts for the first text arguments: the first event with a text allocates none.
    spareTexts_.reserve(kSpareTexts);
    for (int i = 0; i < 2; ++i) spareTexts_.emplace_back(std::string());
}

// The flag outlives the bus through the copies held by run() and the handles.
EventStatisticManager::~EventStatisticManager() { *alive_ = false; }

void EventStatisticManager::keepText(std::any& slot) {
    // A slot without a text, or a full store of four texts, leaves the slot as it is; the caller
    // then overwrites or drops it.
    if (spareTexts_.size() < kSpareTexts && std::any_cast<std::string>(&slot)) spareTexts_.push_back(std::move(slot));
}

bool EventStatisticManager::isPresent(std::uint64_t id) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(), [id](const Entry& e) { return e.id == id; });
}

bool EventStatisticManager::idle() const { return subscribers_.empty() && !engine::Trace::instance().enabled(); }

EventArgs& EventStatisticManager::prepare(std::string_view name, std::size_t count) {
    // One new entry is enough, since depth_ rises by one at a time and each level was prepared
    // before the next.
    if (scratch_.size() <= depth_) scratch_.emplace_back();
    EventArgs& full = scratch_[depth_].full;  // a deque: deeper dispatches leave it in place
    if (full.empty() || !std::any_cast<std::string>(&full.front())) {
        full.clear();
        full.emplace_back(std::string());
    }
    // Shrinks from the back so that dropped texts can be kept: after an event with three
    // arguments, one with a single argument takes the list from 4 slots to 2 and offers the last
    // two to keepText().
    while (full.size() > 1 + count) {
        keepText(full.back());
        full.pop_back();
    }
    full.resize(1 + count);
    if (auto* text = std::any_cast<std::string>(&full.front())) text->assign(name);
    return full;
}

void EventStatisticManager::dispatchEventStatisticArgs(std::string_view name, const EventArgs& args) {
    if (idle()) return;
    EventArgs& full = prepare(name, args.size());
    // args may be the very list a subscriber was handed: the nested dispatch writes to the next
    // depth's list, so source and target differ.
    std::copy(args.begin(), args.end(), full.begin() + 1);
    run(full);
}

void EventStatisticManager::run(EventArgs& full) {
    if (engine::Trace::instance().enabled()) {
        engine::formats::Value data = engine::formats::Value::array();
        // The name in slot 0 is traced separately. An argument of a type not tried here is traced
        // as null, which keeps the positions of the others.
        for (auto a = full.begin() + 1; a != full.end(); ++a) {
            if (const auto* s = std::any_cast<std::string>(&*a)) data.push_back(*s);
            else if (const auto* c = std::any_cast<const char*>(&*a)) data.push_back(*c);
            else if (const auto* i = std::any_cast<int>(&*a)) data.push_back(*i);
            else if (const auto* d = std::any_cast<double>(&*a)) data.push_back(*d);
            else if (const auto* b = std::any_cast<bool>(&*a)) data.push_back(*b);
            else data.push_back(nullptr);
        }
        engine::trace("gameEvent", {{"name", eventArgOr<std::string>(full, 0, "")}, {"data", data}});
    }
    if (subscribers_.empty()) return;
    // Snapshot: later additions wait for the next dispatch, removals take effect at once.
    std::vector<Entry>& snapshot = scratch_[depth_].snapshot;
    snapshot.assign(subscribers_.begin(), subscribers_.end());
    // A copy, because the member itself disappears with the bus.
    const auto alive = alive_;
    // A subscriber may end the bus itself: then nothing of it is touched again.
    struct Depth {
        const std::shared_ptr<bool>& alive;
        std::size_t& depth;
        // Bound to the scope, so the depth is restored also when a callback throws.
        Depth(const std::shared_ptr<bool>& a, std::size_t& d) : alive(a), depth(d) { ++depth; }
        ~Depth() {
            if (*alive) --depth;
        }
    } nested(alive, depth_);
    for (std::size_t i = snapshot.size(); i-- > 0;) {
        // Must come before the snapshot is touched, as the snapshot is stored inside the bus.
        if (!*alive) return;
        const Entry& entry = snapshot[i];
        // Presence goes by id: a callback removed and added again during this dispatch has a new
        // id and waits for the next event.
        if (!entry.callback || !isPresent(entry.id)) continue;
        entry.callback(full);
    }
    if (!*alive) return;
    // What the callbacks and arguments hold is released now, as before; the lists keep their
    // room, and the texts theirs for the next event of this depth.
    snapshot.clear();
    // Texts stay in their slots for setArg() to assign into; other values are reset so that the
    // list does not keep objects alive between events.
    for (auto a = full.begin() + 1; a != full.end(); ++a)
        if (!std::any_cast<std::string>(&*a)) a->reset();
}

void EventStatisticManager::addDispatcherFunction(const EventCallback& callback) {
    if (!callback) return;
    subscribers_.push_back({nextId_++, callback});
}

// Compares callbacks, so of two equal entries the earlier added one goes. A handle from
// subscribe() removes by id instead.
void EventStatisticManager::removeDispatcherFunction(const EventCallback& callback) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [&](const Entry& e) { return e.callback == callback; });
    if (it != subscribers_.end()) subscribers_.erase(it);
}

Subscription EventStatisticManager::subscribe(const EventCallback& callback) {
    if (!callback) return {};
    // Read before the call below, which gives this id to the new entry and moves nextId_ on.
    const std::uint64_t id = nextId_;
    addDispatcherFunction(callback);
    return Subscription(alive_, [this, id] {
        auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [id](const Entry& e) { return e.id == id; });
        if (it != subscribers_.end()) subscribers_.erase(it);
    });
}

void EventStatisticManager::removeAllDispatcherFunction() {
    while (!subscribers_.empty()) subscribers_.pop_back();
}

void EventStatisticManager::clear() {
    removeAllListener();
    removeAllDispatcherFunction();
}

void EventStatisticManager::dispose() {
    clear();
    BaseEventDispatcher::dispose();
    subscribers_.shrink_to_fit();
}

}  // namespace tristate
