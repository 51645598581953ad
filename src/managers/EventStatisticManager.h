#pragma once
// The gameplay event bus: one for the whole run, in Options::eventStatisticManager.
// Level objects announce named gameplay events ("isIce", "collectAnyAtom",
// "endGame", ...); catch-all subscribers (the tutorial and hint step machines)
// receive every event, the name first and then the event's arguments.
//
// Subscribers are kept in the order they were added, duplicates included: a
// callback added twice is called twice. A dispatch calls them from the last
// added to the first. It calls only the entries that were present when it
// began and are still present at their turn: a subscriber added during a
// dispatch waits for the next one, and one removed during it is not called.
// The level clears the bus when it is disposed; the bus stays usable.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "events/BaseEventDispatcher.h"
#include "events/Subscription.h"

namespace tristate {

class EventStatisticManager : public BaseEventDispatcher {
public:
    EventStatisticManager() = default;
    ~EventStatisticManager() override;

    // Announces an event: every subscriber gets (name, args...).
    template <class... A>
    void dispatchEventStatistic(std::string_view name, A&&... args) {
        dispatchEventStatisticArgs(name, makeEventArgs(std::forward<A>(args)...));
    }
    void dispatchEventStatisticArgs(std::string_view name, const EventArgs& args);

    // Appends the subscriber without looking for duplicates; an empty callback is ignored.
    void addDispatcherFunction(const EventCallback& callback);
    // Removes the first occurrence, if any.
    void removeDispatcherFunction(const EventCallback& callback);
    // Appends the subscriber as addDispatcherFunction does and returns the handle that
    // removes exactly that entry.
    [[nodiscard]] Subscription subscribe(const EventCallback& callback);
    // Removes every subscriber, the last added first.
    void removeAllDispatcherFunction();

    // Drops the named listeners and every subscriber; the bus stays usable.
    void clear();
    void dispose() override;

    // Number of subscribers.
    std::size_t length() const { return subscribers_.size(); }

private:
    struct Entry {
        std::uint64_t id;
        EventCallback callback;
    };
    bool isPresent(std::uint64_t id) const;

    std::vector<Entry> subscribers_;
    // The arguments and the subscriber snapshot of each dispatch in progress, one per depth of
    // nesting (a subscriber may announce an event), kept with their room for the next ones.
    struct Scratch {
        EventArgs full;
        std::vector<Entry> snapshot;
    };
    std::deque<Scratch> scratch_;
    std::size_t depth_ = 0;
    std::uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tristate
