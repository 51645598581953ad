#include "managers/EventStatisticManager.h"

#include <algorithm>

#include "engine/runtime/Trace.h"

namespace tristate {

EventStatisticManager::~EventStatisticManager() { *alive_ = false; }

bool EventStatisticManager::isPresent(std::uint64_t id) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(), [id](const Entry& e) { return e.id == id; });
}

void EventStatisticManager::dispatchEventStatisticArgs(std::string_view name, const EventArgs& args) {
    if (engine::Trace::instance().enabled()) {
        engine::formats::Value data = engine::formats::Value::array();
        for (const auto& a : args) {
            if (const auto* s = std::any_cast<std::string>(&a)) data.push_back(*s);
            else if (const auto* c = std::any_cast<const char*>(&a)) data.push_back(*c);
            else if (const auto* i = std::any_cast<int>(&a)) data.push_back(*i);
            else if (const auto* d = std::any_cast<double>(&a)) data.push_back(*d);
            else if (const auto* b = std::any_cast<bool>(&a)) data.push_back(*b);
            else data.push_back(nullptr);
        }
        engine::trace("gameEvent", {{"name", std::string(name)}, {"data", data}});
    }
    if (subscribers_.empty()) return;
    if (scratch_.size() <= depth_) scratch_.emplace_back();
    Scratch& scratch = scratch_[depth_];  // a deque: deeper dispatches leave it in place
    EventArgs& full = scratch.full;
    full.clear();
    full.emplace_back(std::string(name));
    full.insert(full.end(), args.begin(), args.end());
    // Snapshot: later additions wait for the next dispatch, removals take effect at once.
    std::vector<Entry>& snapshot = scratch.snapshot;
    snapshot.assign(subscribers_.begin(), subscribers_.end());
    const auto alive = alive_;
    // A subscriber may end the bus itself: then nothing of it is touched again.
    struct Depth {
        const std::shared_ptr<bool>& alive;
        std::size_t& depth;
        Depth(const std::shared_ptr<bool>& a, std::size_t& d) : alive(a), depth(d) { ++depth; }
        ~Depth() {
            if (*alive) --depth;
        }
    } nested(alive, depth_);
    for (std::size_t i = snapshot.size(); i-- > 0;) {
        if (!*alive) return;
        const Entry& entry = snapshot[i];
        if (!entry.callback || !isPresent(entry.id)) continue;
        entry.callback(full);
    }
    if (!*alive) return;
    // What the arguments and callbacks hold is released now, as before.
    snapshot.clear();
    full.clear();
}

void EventStatisticManager::addDispatcherFunction(const EventCallback& callback) {
    if (!callback) return;
    subscribers_.push_back({nextId_++, callback});
}

void EventStatisticManager::removeDispatcherFunction(const EventCallback& callback) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [&](const Entry& e) { return e.callback == callback; });
    if (it != subscribers_.end()) subscribers_.erase(it);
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
