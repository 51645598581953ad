/*
 * Steps the display clock by hand with exact time amounts and checks what tweens, delayed calls
 * and the framework did with each step. A juggler hands the passed time to its entries in the
 * order they were added, so several tests depend on which entry was added first. Entries leave the
 * juggler when they finish, when they are removed, or when the subscription holding them is reset.
 * The framework test places the same clock behind start and stop, and adds root creation, window
 * touches and context loss.
 */
#include <gtest/gtest.h>

#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Log.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine::display;

TEST(Tween, InterpolatesWithDelayTransitionAndCallbacks) {
    Juggler j;
    auto q = std::make_shared<Quad>(10, 10);
    std::vector<std::string> log;
    auto t = Tween::create(q, 1.0, Transition::Linear);
    t->moveTo(100, 50).fadeTo(0).setDelay(0.5);
    t->onStart([&] { log.push_back("start"); }).onComplete([&, n = 3] { log.push_back("complete " + std::to_string(n)); });
    j.add(t);
    j.advanceTime(0.25);
    EXPECT_FLOAT_EQ(q->x(), 0);
    EXPECT_TRUE(log.empty());
    j.advanceTime(0.75);  // 0.5 s into the tween
    EXPECT_NEAR(q->x(), 50, 1e-4);
    EXPECT_NEAR(q->y(), 25, 1e-4);
    EXPECT_NEAR(q->alpha(), 0.5, 1e-4);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // A step far past the end lands on the end value instead of overshooting, and the completion
    // callback runs only once.
    j.advanceTime(10);
    EXPECT_FLOAT_EQ(q->x(), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete 3"}));
    EXPECT_FALSE(j.contains(t.get()));
}

// A finished tween replayed towards new ends starts again from where its properties stand,
// after its delay, calls its callbacks again and goes back on the clock.
TEST(Tween, AReplayRunsAgainFromWhereThePropertiesStandTowardsNewEnds) {
    Juggler j;
    auto q = std::make_shared<Quad>(10, 10);
    int starts = 0, completes = 0;
    auto t = Tween::create(q, 1.0, Transition::Linear);
    t->moveTo(100, 50).setDelay(0.5);
    t->onStart([&] { ++starts; }).onComplete([&] { ++completes; });
    j.add(t);
    j.advanceTime(2);
    ASSERT_FLOAT_EQ(q->x(), 100);
    ASSERT_FALSE(j.contains(t.get()));
    // The new ends follow the order in which moveTo named its properties, so x goes to 0 and y to
    // 150. Halfway that gives x 50 (from 100) and y 100 (from 50).
    t->replay({0, 150});
    j.add(t);
    j.advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->x(), 100);  // the delay again
    j.advanceTime(0.5);
    EXPECT_NEAR(q->x(), 50, 1e-4);
    EXPECT_NEAR(q->y(), 100, 1e-4);
    j.advanceTime(1);
    EXPECT_FLOAT_EQ(q->y(), 150);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(j.contains(t.get()));
}

TEST(Tween, TransitionsStartAtZeroAndEndAtOne) {
    // A curve that missed 0 or 1 would make a tween jump at its start or stop short of its end
    // value. The number streamed after each check tells which transition failed.
    for (auto t :
         {Transition::Linear, Transition::EaseInQuad, Transition::EaseOutQuad, Transition::EaseInOutQuad, Transition::EaseIn,
          Transition::EaseOut, Transition::EaseInOut, Transition::EaseInBack, Transition::EaseOutBack, Transition::EaseInOutBack,
          Transition::EaseInElastic, Transition::EaseOutElastic, Transition::EaseInOutElastic, Transition::EaseInBounce,
          Transition::EaseOutBounce, Transition::EaseInOutBounce}) {
        EXPECT_NEAR(applyTransition(t, 0), 0, 1e-9) << static_cast<int>(t);
        EXPECT_NEAR(applyTransition(t, 1), 1, 1e-9) << static_cast<int>(t);
    }
    EXPECT_LT(applyTransition(Transition::EaseInBack, 0.2), 0);  // overshoots backwards
    EXPECT_GT(applyTransition(Transition::EaseOutBack, 0.8), 1);
    EXPECT_NEAR(applyTransition(Transition::EaseInQuad, 0.5), 0.25, 1e-9);
    // The display clock's own curves: in-out back with the plain overshoot (the
    // tweening library's backInOut gives -0.0997 here), and out-in.
    EXPECT_NEAR(applyTransition(Transition::EaseInOutBack, 0.25), -0.0438488, 1e-6);
    // Each half runs its own cubic at double speed and half height: at 0.25 the out part gives (1
    // - 0.5^3) / 2 = 0.4375, and at 0.75 the in part gives 0.5 + 0.5^3 / 2 = 0.5625.
    EXPECT_NEAR(applyTransition(Transition::EaseOutIn, 0.25), 0.4375, 1e-9);
    EXPECT_NEAR(applyTransition(Transition::EaseOutIn, 0.75), 0.5625, 1e-9);
    EXPECT_EQ(transitionByName("easeOutBounce"), Transition::EaseOutBounce);
    // An unknown name falls back to linear rather than failing.
    EXPECT_EQ(transitionByName("nonsense"), Transition::Linear);
}

TEST(Tween, RepeatReverseFollowUpAndRemoval) {
    Juggler j;
    double value = 0;
    int repeats = 0;
    // The address of the value serves as the tween's target, which is what later lets removeTweens
    // find a tween that has no display object.
    auto t = std::make_shared<Tween>(&value, 1.0);
    // Three runs of one second each: 0 to 10, back to 0, then to 10 again.
    t->animate([&] { return value; }, [&](double v) { value = v; }, 10).setRepeatCount(3).setReverse(true);
    t->onRepeat([&] { ++repeats; });
    double second = 0;
    auto next = std::make_shared<Tween>(&second, 1.0);
    next->animate([&] { return second; }, [&](double v) { second = v; }, 1);
    t->setNextTween(next);
    j.add(t);
    j.advanceTime(1.0);
    EXPECT_DOUBLE_EQ(value, 10);
    j.advanceTime(0.5);  // backwards
    EXPECT_NEAR(value, 5, 1e-9);
    j.advanceTime(0.5);
    EXPECT_NEAR(value, 0, 1e-9);
    j.advanceTime(1.0);  // third run forwards again
    EXPECT_NEAR(value, 10, 1e-9);
    // The repeat callback fires between runs, so three runs give two calls; the last run ends in
    // completion instead.
    EXPECT_EQ(repeats, 2);
    // The follow-up joins the juggler as its predecessor completes. That step ended exactly at 3
    // s, so the follow-up begins with no time used.
    EXPECT_TRUE(j.contains(next.get()));
    j.advanceTime(0.5);
    EXPECT_NEAR(second, 0.5, 1e-9);
    j.removeTweens(&second);
    j.advanceTime(1);
    EXPECT_NEAR(second, 0.5, 1e-9);
    EXPECT_FALSE(j.containsTweens(&second));
}

TEST(Tween, TheLaterOfTwoTweensOnOnePropertyDecides) {
    Juggler j;
    auto q = std::make_shared<Quad>(1, 1);
    auto first = Tween::create(q, 1.0);
    first->animate("x", 100);
    auto second = Tween::create(q, 1.0);
    second->animate("x", -100);
    j.add(first);
    j.add(second);
    j.advanceTime(0.5);
    // The first moved x to 50 in this step; the second started from there and wrote last.
    EXPECT_NEAR(q->x(), 50 + (-100 - 50) * 0.5, 1e-4);
    j.advanceTime(0.5);
    EXPECT_NEAR(q->x(), -100, 1e-4);
    j.removeTweens(q.get());
    EXPECT_EQ(j.size(), 0u);
    // A tween of a released object does nothing.
    auto gone = std::make_shared<Quad>(1, 1);
    auto t = Tween::create(gone, 1.0);
    t->animate("x", 10);
    // Losing the target does not keep the tween from running out its time and completing.
    gone.reset();
    j.add(t);
    j.advanceTime(2);
    EXPECT_TRUE(t->isComplete());
}

TEST(DelayedCall, CancelReAddKeepsElapsedAndRepeatsCatchUp) {
    Juggler j;
    int calls = 0;
    auto c = j.delayCall([&] { ++calls; }, 1.0);
    j.advanceTime(0.6);
    j.remove(c.get());  // cancelled
    // Time that passes while the call is off the juggler does not count towards its delay.
    j.advanceTime(5);
    EXPECT_EQ(calls, 0);
    j.add(c);  // re-added: 0.4 s left
    j.advanceTime(0.39);
    EXPECT_EQ(calls, 0);
    j.advanceTime(0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(j.contains(c.get()));

    // The physics step: every 1/48 s on a 30 fps clock, endless.
    int steps = 0;
    auto step = j.repeatCall([&] { ++steps; }, 1.0 / 48, 0);
    // Each frame spans 1.6 intervals, so some frames must make two calls. Summed thirtieths may
    // land a hair under a full second, which would lose the last call if the comparison were
    // strict.
    for (int f = 0; f < 30; ++f) j.advanceTime(1.0 / 30);
    EXPECT_EQ(steps, 48);  // one second: exactly 48 steps (allowing rounding at the edge)
    j.remove(step.get());
    int three = 0;
    // A single step of 1.0 holds ten intervals, but the count ends the entry after three.
    j.repeatCall([&] { ++three; }, 0.1, 3);
    j.advanceTime(1.0);
    EXPECT_EQ(three, 3);
    EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, ObjectsAddedOrRemovedDuringAStep) {
    Juggler j;
    int later = 0;
    std::shared_ptr<DelayedCall> victim = std::make_shared<DelayedCall>([&] { ADD_FAILURE() << "removed call ran"; }, 0.1);
    // This call is added before the victim and both fall due in the same step, so the removal
    // happens before the victim's turn.
    j.delayCall(
        [&] {
            j.remove(victim.get());
            j.delayCall([&] { ++later; }, 0.01);  // starts with the next step
        },
        0.1);
    j.add(victim);
    // The step is far longer than the new call's 0.01 s delay, yet none of its time is credited to
    // an entry added during it.
    j.advanceTime(0.5);
    EXPECT_EQ(later, 0);
    j.advanceTime(0.5);
    EXPECT_EQ(later, 1);
}

TEST(Juggler, DroppingAHandleEndsExactlyItsEntry) {
    auto j = std::make_unique<Juggler>();
    std::vector<std::string> calls;
    auto record = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    Subscription first = j->subscribeRepeatCall(record("first"), 0.1);
    Subscription second;
    // An entry that drops a later one during the step: the later one is not called.
    Subscription dropper = j->subscribeDelayCall(
        [&] {
            calls.push_back("dropper");
            second.reset();
        },
        0.05);
    second = j->subscribeRepeatCall(record("second"), 0.1);
    Subscription self;
    // A repeat call that ends itself in its own call, on a step long enough for three calls.
    self = j->subscribeRepeatCall(
        [&] {
            calls.push_back("self");
            self.reset();
        },
        0.1);
    auto quad = std::make_shared<Quad>(10, 10);
    auto tween = Tween::create(quad, 1.0);
    tween->animate("x", 100);
    Subscription moving = j->subscribe(tween);
    EXPECT_EQ(j->size(), 5u);
    // An entry uses up the whole step before the next one gets its turn. That is why "first" is
    // called for 0.1, 0.2 and 0.3 ahead of "dropper", although the latter was due at 0.05.
    j->advanceTime(0.35);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "first", "dropper", "self"}));
    EXPECT_TRUE(moving.active());
    moving.reset();  // stops the tween where it stood
    const float stood = quad->x();
    calls.clear();
    j->advanceTime(0.1);
    // "first" kept 0.05 s from the long step, so 0.1 s more takes it past its fourth interval
    // only.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(quad->x(), stood);
    EXPECT_FALSE(j->contains(tween.get()));
    // A finished call's handle does nothing.
    EXPECT_EQ(j->size(), 1u);
    EXPECT_FALSE(dropper.active());
    dropper.reset();
    EXPECT_EQ(j->size(), 1u);
    // Handles outliving their juggler are harmless (ASan sees any touch).
    Subscription lateCall = j->subscribeDelayCall(record("late"), 1.0);
    Subscription lateTween = j->subscribe(Tween::create(quad, 1.0));
    EXPECT_TRUE(lateTween.active());
    j.reset();
    EXPECT_FALSE(lateTween.active());
    lateCall.reset();
    lateTween.reset();
    first.reset();
}

TEST(Juggler, AFailingStepIsLoggedAndTheOthersAdvance) {
    engine::LogCapture log;
    Juggler juggler;
    int calls = 0;
    // The throwing call stands ahead of the counter, so an exception that escaped the step would
    // cost the counter its first call. The single log entry also shows that the failed call is not
    // tried again in the second step.
    juggler.delayCall([] { throw std::runtime_error("bad content"); }, 0.1);
    juggler.repeatCall([&] { ++calls; }, 0.1, 0);
    juggler.advanceTime(0.15);
    juggler.advanceTime(0.1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.count("[Juggler] an animation step failed: bad content"), 1u);
}

TEST(Framework, ClockStopsWhileStoppedAndRootIsCreatedOnce) {
    int built = 0;
    Framework fw(
        [&] {
            ++built;
            return makeSprite();
        },
        1024, 640);
    EXPECT_EQ(Framework::current(), &fw);
    DisplayObjectPtr seen;
    // The listener must be in place before createRoot, because the event carrying the root is sent
    // from within that call.
    fw.addEventListener(events::kRootCreated, [&](Event& e) { seen = std::any_cast<DisplayObjectPtr>(e.data()); });
    fw.createRoot();
    fw.createRoot();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(seen, fw.root());
    EXPECT_EQ(fw.root()->stage(), &fw.stage());
    int calls = 0;
    fw.juggler().repeatCall([&] { ++calls; }, 0.1);
    // Time given to a stopped framework is discarded, not saved up: after the start, 0.35 s yields
    // just the three calls it holds itself.
    fw.advanceTime(1);  // not started
    EXPECT_EQ(calls, 0);
    fw.start();
    fw.advanceTime(0.35);
    EXPECT_EQ(calls, 3);
    fw.stop();
    fw.advanceTime(10);
    EXPECT_EQ(calls, 3);
    // Window touches go through the view port: a window twice the stage's size.
    fw.setViewPort({0, 0, 2048, 1280});
    auto q = std::make_shared<Quad>(100, 100);
    q->setPosition(500, 300);
    std::static_pointer_cast<Sprite>(fw.root())->addChild(q);
    int touched = 0;
    q->addEventListener(events::kTouch, [&](Event&) { ++touched; });
    fw.handleWindowTouch(TouchPhase::Began, 1100, 700);  // stage (550, 350)
    fw.handleWindowTouch(TouchPhase::Ended, 1100, 700);
    // Taken as stage coordinates, this point would hit the quad, which spans 500 to 600 by 300 to
    // 400. It therefore fails the count below if the view port's factor of two is not applied.
    fw.handleWindowTouch(TouchPhase::Began, 550, 350);  // stage (275, 175): outside
    EXPECT_EQ(touched, 2);
    int restored = 0;
    fw.addEventListener(events::kContext3DCreate, [&](Event&) { ++restored; });
    // Read before the loss, since the generation has already risen and the listener has already
    // run when forceContextLoss returns.
    auto before = fw.contextGeneration();
    fw.forceContextLoss();
    EXPECT_EQ(restored, 1);
    EXPECT_GT(fw.contextGeneration(), before);
}
