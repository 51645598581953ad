#include <gtest/gtest.h>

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
