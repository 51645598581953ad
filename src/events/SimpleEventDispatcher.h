#pragma once
// A small typed-event dispatcher with the display framework's calling rules:
// listeners of a type are called oldest first, and a dispatch calls every
// listener that was registered when it began, even one removed meanwhile
// (so one "complete" reaches every party that was waiting for it). Used by
// the run-wide managers that announce events (load counter, localisation)
// without being display objects.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace tristate {

class SimpleEventDispatcher {
public:
    SimpleEventDispatcher();
    virtual ~SimpleEventDispatcher();
    SimpleEventDispatcher(const SimpleEventDispatcher&) = delete;
    SimpleEventDispatcher& operator=(const SimpleEventDispatcher&) = delete;

    // Adds the listener once per type.
    void addEventListener(std::string_view type, const EventCallback& listener);
    void removeEventListener(std::string_view type, const EventCallback& listener);
    // Removes the listeners of one type, or of every type when type is empty.
    void removeEventListeners(std::string_view type = {});
    // Adds the listener as addEventListener does and returns the handle that removes it.
    [[nodiscard]] Subscription subscribe(std::string_view type, const EventCallback& listener);
    bool hasEventListener(std::string_view type) const;
    std::size_t listenerCount(std::string_view type) const;

    template <class... A>
    void dispatchEventWith(std::string_view type, A&&... args) {
        dispatchEventArgs(type, makeEventArgs(std::forward<A>(args)...));
    }
    void dispatchEventArgs(std::string_view type, const EventArgs& args);

private:
    std::map<std::string, std::vector<EventCallback>, std::less<>> listeners_;
    std::shared_ptr<bool> alive_;
};

}  // namespace tristate
