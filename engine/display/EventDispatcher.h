#pragma once
// Named events with one optional data value. Display objects bubble events up
// their parent chain; any object can dispatch. Listeners may be added or removed
// while an event is being dispatched: a dispatch calls the listeners that were
// registered when it began and skips those removed since.
//
// Event names are interned: each distinct name gets a number of its own once for the
// process, and listeners are filed and matched by that number, not by their text.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Subscription.h"

namespace engine::display {

class EventDispatcher;

namespace events {
inline constexpr const char* kAdded = "added";
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemoved = "removed";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
inline constexpr const char* kEnterFrame = "enterFrame";
inline constexpr const char* kTouch = "touch";
inline constexpr const char* kTriggered = "triggered";
inline constexpr const char* kComplete = "complete";
inline constexpr const char* kChange = "change";
inline constexpr const char* kRootCreated = "rootCreated";
inline constexpr const char* kContext3DCreate = "context3DCreate";
inline constexpr const char* kRemoveFromJuggler = "removeFromJuggler";
inline constexpr const char* kIoError = "ioError";
}  // namespace events

using EventTypeId = std::uint32_t;
// The number of an event name, given on its first use and kept for the process (0 is
// never given). The names of `events` have fixed numbers: those of `eventTypes`.
EventTypeId internEventType(std::string_view name);
// The number of a name already interned, or 0 for a name never used.
EventTypeId findEventType(std::string_view name);

namespace eventTypes {
inline constexpr EventTypeId kAdded = 1;
inline constexpr EventTypeId kAddedToStage = 2;
inline constexpr EventTypeId kRemoved = 3;
inline constexpr EventTypeId kRemovedFromStage = 4;
inline constexpr EventTypeId kEnterFrame = 5;
inline constexpr EventTypeId kTouch = 6;
}  // namespace eventTypes

class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    // The interned number of type().
    EventTypeId typeId() const {
        if (typeId_ == 0) typeId_ = internEventType(type_);
        return typeId_;
    }
    bool bubbles() const { return bubbles_; }
    const std::any& data() const { return data_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool stopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    std::string type_;
    mutable EventTypeId typeId_ = 0;
    bool bubbles_;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false, stoppedNow_ = false;
};

using EventListener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;
using Subscription = engine::runtime::Subscription;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Returns an id for removeEventListener.
    ListenerId addEventListener(std::string_view type, EventListener listener);
    // Adds the listener as addEventListener does and returns the handle that removes it
    // (the same rules for a dispatch under way); a handle outliving the dispatcher does nothing.
    [[nodiscard]] Subscription subscribe(std::string_view type, EventListener listener);
    void removeEventListener(std::string_view type, ListenerId id);
    void removeEventListener(ListenerId id);
    // Every listener of one type, or every listener when type is empty.
    void removeEventListeners(std::string_view type = {});
    bool hasEventListener(std::string_view type) const;
    // The same by the name's interned number.
    bool hasListenerOf(EventTypeId type) const;

    // Calls the listeners of this object, then (for bubbling events on display
    // objects) those of every ancestor. The target is the first object.
    void dispatchEvent(Event& event);
    void dispatchEventWith(std::string type, bool bubbles = false, std::any data = {});
    // The same for a constant name: nothing is built (no text, no event) when nobody listens.
    void dispatchEventWith(const char* type, bool bubbles = false, std::any data = {});

protected:
    // The next object of the bubbling chain; display objects return their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Keeps the dispatching chain alive while listeners run (display objects
    // may be disposed and released by a listener).
    virtual std::shared_ptr<void> keepAlive() { return nullptr; }
    void invoke(Event& event);
    // Called with +1 when a listener of `type` is added and -1 when one is removed.
    virtual void listenersChanged(EventTypeId /*type*/, int /*delta*/) {}

private:
    struct Entry {
        EventTypeId type;
        ListenerId id;
        std::shared_ptr<EventListener> fn;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    int dispatching_ = 0;
    bool needsCompaction_ = false;
    static ListenerId nextId_;
    void markRemoved(Entry& e);
    engine::runtime::SourceLife life_;  // for the handles of subscribe()
    void compact();
};

}  // namespace engine::display
