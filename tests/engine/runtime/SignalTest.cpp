// Dispatch of listener lists: snapshot rules without a snapshot copy.
#include "engine/runtime/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::runtime::Signal;
using engine::runtime::Subscription;

// Nested emits, removals of earlier and later listeners, additions and a clear
// from inside listeners: each dispatch calls the listeners present at its start
// that are still there when their turn comes.
TEST(Signal, ChangesDuringNestedDispatchFollowTheSnapshotRules) {
    Signal<int> s;
    std::vector<std::string> calls;
    int a = 0, c = 0;
    a = s.add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            s.add([&](int d) { calls.push_back("late" + std::to_string(d)); });
            s.emit(1);  // sees "late": it was there when this emit began
            s.remove(c);
        }
    });
    s.add([&](int depth) {
        calls.push_back("b" + std::to_string(depth));
        if (depth == 1) s.remove(a);  // a is running in the outer dispatch: it finishes
    });
    c = s.add([&](int depth) { calls.push_back("c" + std::to_string(depth)); });
    s.emit(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "c1", "late1", "b0"}));
    EXPECT_EQ(s.size(), 2u);  // b and late

    calls.clear();
    s.remove(a);  // already gone: nothing
    s.emit(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b5", "late5"}));

    // A clear from inside: nobody after it runs; a listener added after the clear waits for the next emit.
    calls.clear();
    s.add([&](int) {
        calls.push_back("clearer");
        s.clear();
        s.add([&](int d) { calls.push_back("fresh" + std::to_string(d)); });
    });
    s.add([&](int) { calls.push_back("never"); });
    s.emit(7);
    s.emit(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"b7", "late7", "clearer", "fresh8"}));
    EXPECT_EQ(s.size(), 1u);
}

TEST(Signal, SubscriptionsEndExactlyTheirListener) {
    auto signal = std::make_unique<Signal<int>>();
    std::vector<std::string> calls;
    Subscription kept = signal->subscribe([&](int) { calls.push_back("kept"); });
    Subscription dropped;
    Subscription dropper = signal->subscribe([&](int) {
        calls.push_back("dropper");
        dropped.reset();  // later in the order: not called any more
        dropper.reset();  // and itself
    });
    dropped = signal->subscribe([&](int) { calls.push_back("dropped"); });
    signal->emit(1);
    signal->emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "dropper", "kept"}));
    EXPECT_EQ(signal->size(), 1u);
    signal.reset();  // the handle outlives its signal (ASan sees any touch)
    EXPECT_FALSE(kept.active());
    kept.reset();
}
