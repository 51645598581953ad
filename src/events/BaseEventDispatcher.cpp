/*
 * Keeps lists of callbacks in a map keyed by event name and matches them by identity when adding,
 * removing or rechecking. Dispatch walks a copy of the list backwards and consults the live list
 * before each call, so callbacks may change the registrations meanwhile. The shared alive_ flag
 * tells subscriptions and a running dispatch whether the dispatcher still exists.
 */
#include "events/BaseEventDispatcher.h"

#include <algorithm>

#include "com/utility/BaseUtility.h"

namespace tristate {

BaseEventDispatcher::BaseEventDispatcher() : alive_(std::make_shared<bool>(true)) {}

// A running dispatch holds its own reference to the flag, so it can still read false here after
// the members are gone.
BaseEventDispatcher::~BaseEventDispatcher() { *alive_ = false; }

const std::string& BaseEventDispatcher::className() const {
    if (className_.empty()) className_ = BaseUtility::getShortNameClass(*this);
    return className_;
}

void BaseEventDispatcher::addEventListener(std::string_view name, const EventCallback& callback) {
    if (!callback) return;
    auto it = listeners_.find(name);
    if (it == listeners_.end()) it = listeners_.emplace(std::string(name), std::vector<EventCallback>{}).first;
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
}

void BaseEventDispatcher::removeEventListener(std::string_view name, const EventCallback& callback) {
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), callback), list.end());
    if (list.empty()) listeners_.erase(it);
}

Subscription BaseEventDispatcher::subscribe(std::string_view name, const EventCallback& callback) {
    if (!callback) return {};
    addEventListener(name, callback);
    // The name is copied into the handle because the caller's view may not live as long.
    return Subscription(alive_, [this, key = std::string(name), callback] { removeEventListener(key, callback); });
}

void BaseEventDispatcher::removeAllEventListener(std::string_view name) {
    auto it = listeners_.find(name);
    if (it != listeners_.end()) listeners_.erase(it);
}

void BaseEventDispatcher::removeAllListener() { listeners_.clear(); }

bool BaseEventDispatcher::hasEventListener(std::string_view name) const {
    auto it = listeners_.find(name);
    return it != listeners_.end() && !it->second.empty();
}

// Looks the name up afresh each time, since a callback may have erased the entry and invalidated
// an earlier iterator.
bool BaseEventDispatcher::isListed(const std::string& name, const EventCallback& callback) const {
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return false;
    return std::find(it->second.begin(), it->second.end(), callback) != it->second.end();
}

bool BaseEventDispatcher::dispatchEventArgs(std::string_view name, EventArgs args) {
    auto it = listeners_.find(name);
    if (it == listeners_.end() || it->second.empty()) return false;
    const std::vector<EventCallback> snapshot = it->second;
    const std::string key(name);
    if (addThis) args.insert(args.begin(), std::any(this));
    const std::shared_ptr<bool> alive = alive_;
    for (std::size_t i = snapshot.size(); i-- > 0;) {
        // Must come before isListed, which reads members. With A, B, C listed, C runs first; if it
        // removes A, B still runs and A is skipped.
        if (!*alive) break;  // a callback destroyed the dispatcher
        if (!isListed(key, snapshot[i])) continue;
        snapshot[i](args);
    }
    return true;
}

void BaseEventDispatcher::dispose() { removeAllListener(); }

std::vector<std::string> BaseEventDispatcher::eventNames() const {
    std::vector<std::string> names;
    for (const auto& [name, list] : listeners_)
        if (!list.empty()) names.push_back(name);
    return names;
}

}  // namespace tristate
