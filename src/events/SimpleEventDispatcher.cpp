/*
 * Keeps a list of callbacks for each event name and calls them with shared arguments. A dispatch
 * works on a copy of the list, so listeners can add or remove others while it runs. The flag in
 * alive_ is shared with subscriptions and running dispatches, and the destructor clears it to tell
 * them that the object is gone.
 */
#include "events/SimpleEventDispatcher.h"

#include <algorithm>

namespace tristate {

SimpleEventDispatcher::SimpleEventDispatcher() : alive_(std::make_shared<bool>(true)) {}

SimpleEventDispatcher::~SimpleEventDispatcher() { *alive_ = false; }

void SimpleEventDispatcher::addEventListener(std::string_view type, const EventCallback& listener) {
    if (!listener) return;
    auto it = listeners_.find(type);
    if (it == listeners_.end()) it = listeners_.emplace(std::string(type), std::vector<EventCallback>{}).first;
    // A callback equal to one already listed is not added again, so it keeps its place and gets
    // one call per dispatch.
    if (std::find(it->second.begin(), it->second.end(), listener) == it->second.end()) it->second.push_back(listener);
}

void SimpleEventDispatcher::removeEventListener(std::string_view type, const EventCallback& listener) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    // Empty lists are dropped, so the map holds just the names that have listeners.
    if (list.empty()) listeners_.erase(it);
}

void SimpleEventDispatcher::removeEventListeners(std::string_view type) {
    if (type.empty()) {
        listeners_.clear();
        return;
    }
    auto it = listeners_.find(type);
    if (it != listeners_.end()) listeners_.erase(it);
}

Subscription SimpleEventDispatcher::subscribe(std::string_view type, const EventCallback& listener) {
    if (!listener) return {};
    addEventListener(type, listener);
    // The handle keeps its own copy of the name, since the caller's view may end before the handle
    // does.
    return Subscription(alive_, [this, name = std::string(type), listener] { removeEventListener(name, listener); });
}

bool SimpleEventDispatcher::hasEventListener(std::string_view type) const { return listenerCount(type) > 0; }

std::size_t SimpleEventDispatcher::listenerCount(std::string_view type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

void SimpleEventDispatcher::dispatchEventArgs(std::string_view type, const EventArgs& args) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    const std::vector<EventCallback> snapshot = it->second;
    // Held locally because the member is gone once a listener destroys the dispatcher.
    const std::shared_ptr<bool> alive = alive_;
    for (const auto& listener : snapshot) {
        if (!*alive) break;  // a listener destroyed the dispatcher
        listener(args);
    }
}

}  // namespace tristate
