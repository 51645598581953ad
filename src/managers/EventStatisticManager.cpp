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
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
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
    EventArgs full;
    full.reserve(args.size() + 1);
    full.emplace_back(std::string(name));
    full.insert(full.end(), args.begin(), args.end());
    // Snapshot: later additions wait for the next dispatch, removals take effect at once.
    const std::vector<Entry> snapshot = subscribers_;
    auto alive = alive_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!*alive) return;
        if (!it->callback || !isPresent(it->id)) continue;
        it->callback(full);
    }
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
