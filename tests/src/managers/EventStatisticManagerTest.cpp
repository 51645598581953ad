#include "managers/EventStatisticManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tristate {
namespace {

// A subscriber that records "tag:name[:firstArg]" for each event it gets.
EventCallback recorder(std::vector<std::string>& log, const std::string& tag) {
    return EventCallback([&log, tag](const EventArgs& args) {
        std::string line = tag + ":" + eventArgOr<std::string>(args, 0, "?");
        if (const auto* s = eventArg<std::string>(args, 1)) line += ":" + *s;
        log.push_back(line);
    });
}

TEST(EventStatisticManager, SubscribersGetTheNameFirstNewestFirstAndDuplicatesTwice) {
    EventStatisticManager bus;
    std::vector<std::string> log;
    auto a = recorder(log, "a"), b = recorder(log, "b");
    bus.addDispatcherFunction(a);
    bus.addDispatcherFunction(b);
    bus.addDispatcherFunction(a);
    EXPECT_EQ(bus.length(), 3u);
    bus.dispatchEventStatistic("triggerStep", "box1");
    EXPECT_EQ(log, (std::vector<std::string>{"a:triggerStep:box1", "b:triggerStep:box1", "a:triggerStep:box1"}));

    // Removing takes out the first occurrence only.
    log.clear();
    bus.removeDispatcherFunction(a);
    bus.removeDispatcherFunction(recorder(log, "never added"));
    bus.dispatchEventStatistic("isIce");
    EXPECT_EQ(log, (std::vector<std::string>{"a:isIce", "b:isIce"}));
}

TEST(EventStatisticManager, ClearDropsListenersAndSubscribersAndTheBusStaysUsable) {
    EventStatisticManager bus;
    std::vector<std::string> log;
    int named = 0;
    EventCallback listener([&] { ++named; });
    bus.addEventListener("isGas", listener);
    bus.addDispatcherFunction(recorder(log, "a"));
    bus.addDispatcherFunction(EventCallback());  // empty entries are ignored
    bus.clear();
    EXPECT_EQ(bus.length(), 0u);
    EXPECT_FALSE(bus.hasEventListener("isGas"));
    bus.dispatchEventStatistic("isGas");
    EXPECT_TRUE(log.empty());

    bus.addDispatcherFunction(recorder(log, "new"));
    bus.dispatchEventStatistic("collectAnyAtom");
    EXPECT_EQ(log, (std::vector<std::string>{"new:collectAnyAtom"}));
    EXPECT_EQ(named, 0);  // named listeners never hear gameplay events
}

TEST(EventStatisticManager, ChangesDuringADispatch) {
    EventStatisticManager bus;
    std::vector<std::string> log;
    auto late = recorder(log, "late");
    auto removed = recorder(log, "removed");
    bus.addDispatcherFunction(removed);
    bus.addDispatcherFunction(EventCallback([&](const EventArgs&) {
        log.push_back("adder");
        bus.addDispatcherFunction(late);
        bus.removeDispatcherFunction(removed);
    }));
    bus.dispatchEventStatistic("isWater");
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));  // late waits, removed is skipped
    log.clear();
    bus.dispatchEventStatistic("isWater");
    EXPECT_EQ(log, (std::vector<std::string>{"late:isWater", "adder"}));

    // A subscriber that clears the bus ends the dispatch's remaining calls.
    log.clear();
    bus.clear();
    bus.addDispatcherFunction(recorder(log, "first"));
    bus.addDispatcherFunction(EventCallback([&](const EventArgs&) { bus.clear(); }));
    bus.dispatchEventStatistic("endGame", "{}");
    EXPECT_TRUE(log.empty());

    // A subscriber that destroys the bus ends the dispatch safely.
    auto owned = std::make_unique<EventStatisticManager>();
    owned->addDispatcherFunction(recorder(log, "after"));
    owned->addDispatcherFunction(EventCallback([&](const EventArgs&) { owned.reset(); }));
    owned->dispatchEventStatistic("endGame");
    EXPECT_EQ(owned, nullptr);
    EXPECT_TRUE(log.empty());
}

// A subscription takes out exactly its own entry, even beside the same callback added
// twice, and ends harmlessly after the bus has been cleared or destroyed.
TEST(EventStatisticManager, SubscriptionsRemoveTheirOwnEntry) {
    auto bus = std::make_unique<EventStatisticManager>();
    std::vector<std::string> log;
    auto a = recorder(log, "a");
    bus->addDispatcherFunction(a);
    Subscription second = bus->subscribe(recorder(log, "b"));
    Subscription first = bus->subscribe(a);
    EXPECT_EQ(bus->length(), 3u);
    first.reset();  // the last entry goes, not the first one of the same callback
    bus->dispatchEventStatistic("isIce");
    EXPECT_EQ(log, (std::vector<std::string>{"b:isIce", "a:isIce"}));

    bus->clear();
    second.reset();  // its entry went with the clear
    Subscription third = bus->subscribe(recorder(log, "c"));
    bus.reset();
    EXPECT_FALSE(third.active());
}

}  // namespace
}  // namespace tristate
