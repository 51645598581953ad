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

// The whole argument list as "name|s:text|i:3|d:2.5|b:1|?".
std::string describe(const EventArgs& args) {
    std::string out = eventArgOr<std::string>(args, 0, "?");
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (const auto* s = eventArg<std::string>(args, i)) out += "|s:" + *s;
        else if (const auto* n = eventArg<int>(args, i)) out += "|i:" + std::to_string(*n);
        else if (const auto* d = eventArg<double>(args, i)) out += "|d:" + std::to_string(*d);
        else if (const auto* b = eventArg<bool>(args, i)) out += std::string("|b:") + (*b ? "1" : "0");
        else out += "|?";
    }
    return out;
}

TEST(EventStatisticManager, EveryEventCarriesExactlyItsOwnArgumentsAlsoWhenNested) {
    EventStatisticManager bus;
    std::vector<std::string> log;
    // Added first, so called last: it sees the outer event after the newer subscriber has
    // announced an inner one from inside it.
    bus.addDispatcherFunction(EventCallback([&](const EventArgs& args) { log.push_back("old " + describe(args)); }));
    bus.addDispatcherFunction(EventCallback([&](const EventArgs& args) {
        log.push_back("new " + describe(args));
        if (eventArgOr<std::string>(args, 0, "") == "outer")
            bus.dispatchEventStatistic("inner", std::string("a text longer than the small buffer"));
    }));
    bus.dispatchEventStatistic("angryTriggerStep", std::string("a box name longer than fifteen"), 3);
    bus.dispatchEventStatistic("b", 2.5);
    bus.dispatchEventStatistic("collectAnyAtom");
    bus.dispatchEventStatistic("outer", "box", true);
    bus.dispatchEventStatisticArgs("args", makeEventArgs(7, "x"));
    bus.dispatchEventStatistic("three", "p", 4, std::string("r"));
    bus.dispatchEventStatistic("triggerStep", "q");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "new angryTriggerStep|s:a box name longer than fifteen|i:3",
                       "old angryTriggerStep|s:a box name longer than fifteen|i:3",
                       "new b|d:2.500000",
                       "old b|d:2.500000",
                       "new collectAnyAtom",
                       "old collectAnyAtom",
                       "new outer|s:box|b:1",
                       "new inner|s:a text longer than the small buffer",
                       "old inner|s:a text longer than the small buffer",
                       "old outer|s:box|b:1",
                       "new args|i:7|s:x",
                       "old args|i:7|s:x",
                       "new three|s:p|i:4|s:r",
                       "old three|s:p|i:4|s:r",
                       "new triggerStep|s:q",
                       "old triggerStep|s:q",
                   }));
}

}  // namespace
}  // namespace tristate
