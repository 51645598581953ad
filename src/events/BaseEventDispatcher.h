#pragma once
// A bus of named callbacks: the callbacks of a name are called newest first
// with the dispatched arguments, without an event object. The pause registry,
// the gameplay event bus and the tutorial step machines derive from it.
//
// Listener changes during a dispatch are safe: a dispatch calls, newest first,
// the callbacks that were listed when it began and are still registered at
// their turn. Callbacks added during a dispatch wait for the next one, and a
// dispatcher destroyed by one of its callbacks ends the dispatch there.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace tristate {

class BaseEventDispatcher {
public:
    BaseEventDispatcher();
    virtual ~BaseEventDispatcher();
    BaseEventDispatcher(const BaseEventDispatcher&) = delete;
    BaseEventDispatcher& operator=(const BaseEventDispatcher&) = delete;

    // The concrete class's name without namespace ("PauseManager"); taken on
    // first read, once the object is fully constructed.
    const std::string& className() const;

    // When set, every dispatch passes the dispatcher (as BaseEventDispatcher*)
    // before the dispatched arguments.
    bool addThis = false;

    // Appends the callback to the name's list; a callback already listed keeps its place.
    void addEventListener(std::string_view name, const EventCallback& callback);
    // Removes the callback; a name whose list empties leaves the table.
    void removeEventListener(std::string_view name, const EventCallback& callback);
    // Adds the callback as addEventListener does and returns the handle that removes it again.
    // The same callback listed twice under a name is one listing: either handle ends it.
    [[nodiscard]] Subscription subscribe(std::string_view name, const EventCallback& callback);
    void removeAllEventListener(std::string_view name);
    void removeAllListener();
    bool hasEventListener(std::string_view name) const;

    // False, calling nothing, when the name has no callback; otherwise calls the
    // name's callbacks newest first and returns true.
    template <class... A>
    bool dispatchEvent(std::string_view name, A&&... args) {
        return dispatchEventArgs(name, makeEventArgs(std::forward<A>(args)...));
    }
    bool dispatchEventArgs(std::string_view name, EventArgs args);

    // Removes every callback; subclasses extend it with their own clean-up and
    // call this one. The dispatcher stays usable afterwards.
    virtual void dispose();

    // Names that have callbacks, for diagnostics.
    std::vector<std::string> eventNames() const;

protected:
    // The liveness flag the dispatcher's subscriptions watch.
    std::weak_ptr<bool> life() const { return alive_; }

private:
    bool isListed(const std::string& name, const EventCallback& callback) const;

    std::map<std::string, std::vector<EventCallback>, std::less<>> listeners_;
    mutable std::string className_;
    std::shared_ptr<bool> alive_;
};

}  // namespace tristate
