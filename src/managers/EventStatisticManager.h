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
#include <type_traits>
#include <vector>

#include "events/BaseEventDispatcher.h"
#include "events/Subscription.h"

namespace tristate {

class EventStatisticManager : public BaseEventDispatcher {
public:
    EventStatisticManager();
    ~EventStatisticManager() override;

    // Announces an event: every subscriber gets (name, args...). The name and the arguments
    // are written into the lists a dispatch at this depth of nesting used last, texts into
    // the texts they hold: once those have the room, announcing allocates nothing.
    template <class... A>
    void dispatchEventStatistic(std::string_view name, A&&... args) {
        if (idle()) return;
        EventArgs& full = prepare(name, sizeof...(A));
        std::size_t i = 1;
        (setArg(full[i++], std::forward<A>(args)), ...);
        run(full);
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
    // Nothing to do: no subscriber and no trace.
    bool idle() const;
    // The argument list of a dispatch at the current depth, sized for the name and `count`
    // arguments, the name written first.
    EventArgs& prepare(std::string_view name, std::size_t count);
    // Traces the event and calls the subscribers with the prepared list.
    void run(EventArgs& full);
    // A text goes into a text the slot holds, or one kept from an earlier argument; a text that
    // leaves its slot is kept for a later one.
    template <class A>
    void setArg(std::any& slot, A&& a) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*> ||
                      std::is_same_v<D, char*>) {
            if (!std::any_cast<std::string>(&slot) && !spareTexts_.empty()) {
                slot = std::move(spareTexts_.back());
                spareTexts_.pop_back();
            }
            if (auto* text = std::any_cast<std::string>(&slot)) {
                text->assign(a);
                return;
            }
        }
        keepText(slot);
        slot = detail::toEventArg(std::forward<A>(a));
    }
    // Moves a text out of the slot into the kept ones while they have room.
    void keepText(std::any& slot);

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
    static constexpr std::size_t kSpareTexts = 4;
    std::vector<std::any> spareTexts_;
    std::size_t depth_ = 0;
    std::uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tristate
