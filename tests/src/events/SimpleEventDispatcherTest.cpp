#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/SimpleEventDispatcher.h"

using tristate::EventCallback;
using tristate::SimpleEventDispatcher;

TEST(SimpleEventDispatcher, CallsOldestFirstEveryListenerListedAtTheStart) {
    SimpleEventDispatcher d;
    std::vector<std::string> calls;
    EventCallback second([&] { calls.push_back("second"); });
    // The first listener clears the dispatcher, as a party ending its wait
    // does; a listener added by another party is still told.
    EventCallback first([&] {
        calls.push_back("first");
        d.removeEventListeners();
    });
    d.addEventListener("complete", first);
    d.addEventListener("complete", second);
    d.addEventListener("complete", second);
    EXPECT_EQ(d.listenerCount("complete"), 2u);
    d.dispatchEventWith("complete");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(d.hasEventListener("complete"));

    calls.clear();
    d.dispatchEventWith("complete");
    EXPECT_TRUE(calls.empty());
}

TEST(SimpleEventDispatcher, RemovesByTypeOrAll) {
    SimpleEventDispatcher d;
    EventCallback cb([] {});
    d.addEventListener("a", cb);
    d.addEventListener("b", cb);
    d.removeEventListeners("a");
    EXPECT_FALSE(d.hasEventListener("a"));
    EXPECT_TRUE(d.hasEventListener("b"));
    d.removeEventListener("b", cb);
    EXPECT_FALSE(d.hasEventListener("b"));
}

// A subscription hears the dispatcher until its handle is reset, reassigned or destroyed, and a
// handle that outlives its dispatcher ends harmlessly.
TEST(SimpleEventDispatcher, SubscriptionsEndWithTheirHandle) {
    std::vector<std::string> calls;
    auto d = std::make_unique<SimpleEventDispatcher>();
    tristate::Subscription kept = d->subscribe("complete", EventCallback([&] { calls.push_back("kept"); }));
    tristate::Subscription moved = d->subscribe("complete", EventCallback([&] { calls.push_back("moved"); }));
    {
        tristate::Subscription scoped = d->subscribe("complete", EventCallback([&] { calls.push_back("scoped"); }));
        d->dispatchEventWith("complete");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "moved", "scoped"}));

    // The moved-to handle keeps the listener; assigning over a handle ends the one it held.
    calls.clear();
    tristate::Subscription target = std::move(moved);
    EXPECT_FALSE(moved.active());
    kept = d->subscribe("complete", EventCallback([&] { calls.push_back("replaced"); }));
    d->dispatchEventWith("complete");
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "replaced"}));

    calls.clear();
    target.reset();
    target.reset();  // a second reset does nothing
    d->dispatchEventWith("complete");
    EXPECT_EQ(calls, (std::vector<std::string>{"replaced"}));
    EXPECT_EQ(d->listenerCount("complete"), 1u);

    d.reset();
    EXPECT_FALSE(kept.active());
    kept.reset();  // the dispatcher is gone: nothing to remove, nothing touched
}
