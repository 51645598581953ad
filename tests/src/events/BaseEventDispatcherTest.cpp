/*
 * Checks the dispatcher that calls listeners newest first and lets them change the list while it
 * runs. Listeners are kept by event name, and a dispatch walks those present at its start,
 * skipping any removed before their turn. Plain listeners stay until removed, while a Subscription
 * ends its own listing when reset. The harder cases have a callback remove itself, dispose the
 * dispatcher or destroy it in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/BaseEventDispatcher.h"

using tristate::BaseEventDispatcher;
using tristate::eventArg;
using tristate::eventArgOr;
using tristate::EventArgs;
using tristate::EventCallback;

namespace {

// Records the order in which named callbacks run.
struct Recorder {
    std::vector<std::string> calls;
    EventCallback make(const std::string& tag) {
        // The tag is copied, but the recorder is captured by pointer, so it has to stay alive as
        // long as the callback can run.
        return EventCallback([this, tag](const EventArgs&) { calls.push_back(tag); });
    }
};

class PauseRegistryLike : public BaseEventDispatcher {};

}  // namespace

TEST(BaseEventDispatcher, CallsNewestFirstAndKeepsOneEntryPerCallback) {
    BaseEventDispatcher d;
    Recorder r;
    // Kept in variables because adding again and removing both recognise the same callback when it
    // is passed a second time.
    auto a = r.make("A"), b = r.make("B"), c = r.make("C");
    d.addEventListener("e", a);
    d.addEventListener("e", b);
    d.addEventListener("e", c);
    d.addEventListener("e", a);  // already listed: keeps its place
    EXPECT_TRUE(d.dispatchEvent("e"));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"C", "B", "A"}));

    r.calls.clear();
    // Removing and adding again gives up the old place. B stood between C and A and now runs first
    // as the newest.
    d.removeEventListener("e", b);
    d.addEventListener("e", b);
    d.dispatchEvent("e");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"B", "C", "A"}));
}

TEST(BaseEventDispatcher, EmptyNamesLeaveTheTable) {
    BaseEventDispatcher d;
    Recorder r;
    auto a = r.make("A");
    // The result tells whether the name had a listener: false before the first is added, and false
    // again once the last is removed.
    EXPECT_FALSE(d.dispatchEvent("e"));
    d.addEventListener("e", a);
    d.addEventListener("other", a);  // one callback under two names
    EXPECT_TRUE(d.dispatchEvent("e"));
    EXPECT_TRUE(d.dispatchEvent("other"));
    EXPECT_EQ(r.calls.size(), 2u);

    d.removeEventListener("e", a);
    EXPECT_FALSE(d.hasEventListener("e"));
    EXPECT_FALSE(d.dispatchEvent("e"));
    EXPECT_EQ(d.eventNames(), (std::vector<std::string>{"other"}));
    d.removeEventListener("missing", a);  // ignored
    d.removeAllEventListener("other");
    EXPECT_TRUE(d.eventNames().empty());
}

TEST(BaseEventDispatcher, PassesArgumentsAndOptionallyItself) {
    BaseEventDispatcher d;
    std::vector<EventArgs> seen;
    auto cb = EventCallback([&](const EventArgs& args) { seen.push_back(args); });
    d.addEventListener("e", cb);
    d.dispatchEvent("e", 1, "box");
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_EQ(eventArgOr<int>(seen[0], 0, {}), 1);
    EXPECT_EQ(eventArgOr<std::string>(seen[0], 1, {}), "box");  // text literals arrive as std::string
    // A wrong type and an index past the end both give null, so a listener can check one pointer
    // for either case.
    EXPECT_EQ(eventArg<int>(seen[0], 1), nullptr);
    EXPECT_EQ(eventArg<int>(seen[0], 5), nullptr);

    // The dispatcher goes in front and moves the other arguments up by one, so 1 and 2 are now
    // found at indexes 1 and 2.
    d.addThis = true;
    d.dispatchEvent("e", 1, 2);
    ASSERT_EQ(seen[1].size(), 3u);
    EXPECT_EQ(eventArgOr<BaseEventDispatcher*>(seen[1], 0, {}), &d);
    EXPECT_EQ(eventArgOr<int>(seen[1], 1, {}), 1);
    EXPECT_EQ(eventArgOr<int>(seen[1], 2, {}), 2);
}

TEST(BaseEventDispatcher, ListenerChangesDuringADispatch) {
    BaseEventDispatcher d;
    Recorder r;
    auto a = r.make("A"), b = r.make("B");
    auto late = r.make("late");
    // Declared before it is assigned, because the lambda captures it by reference in order to name
    // itself for removal.
    EventCallback self;
    self = EventCallback([&](const EventArgs&) {
        r.calls.push_back("self");
        d.removeEventListener("e", self);  // removes itself
        d.addEventListener("e", late);     // waits for the next dispatch
    });
    d.addEventListener("e", a);
    d.addEventListener("e", b);
    d.addEventListener("e", self);
    d.dispatchEvent("e");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"self", "B", "A"}));

    r.calls.clear();
    d.dispatchEvent("e");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"late", "B", "A"}));

    // Removing one that has not had its turn yet skips it; disposing stops the rest.
    r.calls.clear();
    // As the newest listener it runs first, then late and B. A would have been last and is gone by
    // then.
    auto removesA = EventCallback([&](const EventArgs&) { d.removeEventListener("e", a); });
    d.addEventListener("e", removesA);
    d.dispatchEvent("e");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"late", "B"}));

    r.calls.clear();
    auto disposes = EventCallback([&](const EventArgs&) { d.dispose(); });
    // Runs ahead of the others, so removesA, late and B are all still waiting when the list is
    // cleared.
    d.addEventListener("e", disposes);
    d.dispatchEvent("e");
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(d.eventNames().empty());

    // Still usable after dispose.
    d.addEventListener("e", a);
    EXPECT_TRUE(d.dispatchEvent("e"));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"A"}));
}

TEST(BaseEventDispatcher, ACallbackMayDestroyItsDispatcher) {
    auto d = std::make_unique<BaseEventDispatcher>();
    int later = 0;
    auto counts = EventCallback([&] { ++later; });
    // Added last, so it runs first. The dispatcher is freed while its own dispatchEvent is still
    // on the stack, so the loop must end without touching its members, and counts is not reached.
    auto destroys = EventCallback([&] { d.reset(); });
    d->addEventListener("e", counts);
    d->addEventListener("e", destroys);
    d->dispatchEvent("e");
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(BaseEventDispatcher, SubscriptionsEndTheirListingOnly) {
    auto d = std::make_unique<BaseEventDispatcher>();
    Recorder r;
    tristate::Subscription a = d->subscribe("e", r.make("A"));
    tristate::Subscription other = d->subscribe("f", r.make("F"));
    tristate::Subscription c;
    tristate::Subscription b = d->subscribe("e", EventCallback([&] {
                                                r.calls.push_back("B");
                                                a.reset();  // older, so later in this dispatch: skipped
                                            }));
    d->dispatchEvent("e");
    d->dispatchEvent("f");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"B", "F"}));
    // a was already ended inside the dispatch, so b was the last listener under "e", while "f"
    // keeps its own.
    b.reset();
    EXPECT_FALSE(d->hasEventListener("e"));
    EXPECT_TRUE(d->hasEventListener("f"));
    EXPECT_FALSE(d->subscribe("e", EventCallback()).active());  // an empty callback lists nothing

    // A handle outliving its dispatcher does nothing when it goes.
    d.reset();
    EXPECT_FALSE(other.active());
    other.reset();
}

// The name follows the object's dynamic type, so a subclass needs no override of its own.
TEST(BaseEventDispatcher, ClassNameIsTheConcreteShortName) {
    PauseRegistryLike registry;
    EXPECT_EQ(registry.className(), "PauseRegistryLike");
    BaseEventDispatcher plain;
    EXPECT_EQ(plain.className(), "BaseEventDispatcher");
}
