#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"

namespace engine::tween {
namespace {

// A display-object stand-in: x, alpha and the visible flag.
struct Sprite : FieldTarget {
    double x = 0, alpha = 1, visible = 1;
    float scale = 1;
    Sprite() { bind("x", &x).bind("alpha", &alpha).bind("visible", &visible).bind("scale", &scale); }
};

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { setLogEcho(false); }
    ~TweenTest() override { setLogEcho(true); }
    TweenManager tweens;
};

TEST_F(TweenTest, DelayThenStartValuesOnStartUpdatesAndExactEnd) {
    Sprite s;
    std::vector<std::string> calls;
    tweens.to(s, 1.0,
              {.to = {{"x", 100}},
               .delay = 0.5,
               .ease = Ease::Linear,
               .onStart = [&] { calls.push_back("start x=" + std::to_string(int(s.x))); },
               .onUpdate = [&] { calls.push_back("update"); },
               .onComplete = [&] { calls.push_back("complete"); }});
    tweens.advance(0.4);
    EXPECT_TRUE(calls.empty());
    s.x = 20;  // the start value is read when the delay is over, not at creation
    tweens.advance(0.2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "start x=20");
    EXPECT_EQ(calls[1], "update");
    EXPECT_NEAR(s.x, 28, 1e-9);  // 0.1 s of 1 s from 20 to 100
    tweens.advance(0.5);
    EXPECT_NEAR(s.x, 68, 1e-9);
    tweens.advance(5);  // overshooting the end lands exactly on it, once
    EXPECT_DOUBLE_EQ(s.x, 100);
    EXPECT_EQ(calls.back(), "complete");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start x=20"), 1);
    EXPECT_EQ(tweens.count(), 0u);
    tweens.advance(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "complete"), 1);
}

TEST_F(TweenTest, DefaultEaseExplicitStartAndListsOfTargets) {
    Sprite a, b;
    a.x = 10;
    tweens.setDefaultEase(Ease::QuadIn);
    tweens.to({&a, &b}, 1.0, {.to = {{"x", 110}}, .from = {{"alpha", 0}}});
    tweens.to(a, 1.0, {.to = {{"alpha", 1}}, .from = {{"alpha", 0}}, .ease = Ease::Linear});
    tweens.advance(0.5);
    EXPECT_NEAR(a.x, 10 + 100 * 0.25, 1e-9);
    EXPECT_NEAR(b.x, 110 * 0.25, 1e-9);
    EXPECT_NEAR(a.alpha, 0.5, 1e-9);
}

TEST_F(TweenTest, KillByTargetLeavesOthersAndCanApplyEndValues) {
    Sprite a, b;
    int completed = 0;
    tweens.to(a, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear, .onComplete = [&] { ++completed; }});
    tweens.to(a, 1.0, {.to = {{"alpha", 0}}, .ease = Ease::Linear});
    tweens.to(b, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear});
    int holderCalls = 0;
    tweens.delayedCall(&b, 0.5, [&] { ++holderCalls; });
    tweens.advance(0.25);
    tweens.killTweensOf(a);
    EXPECT_FALSE(tweens.isTweening(a));
    EXPECT_TRUE(tweens.isTweening(b));
    tweens.advance(0.25);
    EXPECT_NEAR(a.x, 25, 1e-9);  // left where it was
    EXPECT_NEAR(a.alpha, 0.75, 1e-9);
    EXPECT_NEAR(b.x, 50, 1e-9);
    EXPECT_EQ(holderCalls, 1);
    EXPECT_EQ(completed, 0);

    // Killing by a tween's targets ends every tween of those targets.
    Sprite c;
    auto both = tweens.to({&b, &c}, 1.0, {.to = {{"alpha", 0}}});
    auto ofC = tweens.to(c, 1.0, {.to = {{"x", 1}}});
    tweens.killTweensOfTargetsOf(both);
    EXPECT_FALSE(both.active());
    EXPECT_FALSE(ofC.active());
    EXPECT_FALSE(tweens.isTweening(b));
    b.x = 50;
    tweens.to(b, 1.0, {.to = {{"x", 100}}});
    tweens.killTweensOf(&b, /*applyEnd=*/true);
    EXPECT_DOUBLE_EQ(b.x, 100);
    tweens.delayedCall(&b, 0.1, [&] { ++holderCalls; });
    tweens.killTweensOf(static_cast<const void*>(&b));
    tweens.advance(1);
    EXPECT_EQ(holderCalls, 1);
}

TEST_F(TweenTest, PauseResumeOneOrAllAndCreatedStopped) {
    Sprite a, b;
    auto ta = tweens.to(a, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear});
    int started = 0;
    auto tb = tweens.to(b, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear, .onStart = [&] { ++started; }, .paused = true});
    tweens.advance(0.5);
    EXPECT_EQ(started, 0);
    EXPECT_DOUBLE_EQ(b.x, 0);
    ta.pause();
    tweens.advance(0.3);
    EXPECT_NEAR(a.x, 50, 1e-9);
    // Starting the stopped tween of b leaves the other tweens alone.
    auto other = tweens.to(b, 10.0, {.to = {{"alpha", 0}}, .ease = Ease::Linear});
    tb.start();
    tweens.advance(0.1);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(b.x, 10, 1e-9);
    EXPECT_TRUE(other.active());
    EXPECT_NEAR(b.alpha, 0.99, 1e-9);
    tweens.pauseAll();
    tweens.advance(1);
    EXPECT_NEAR(b.x, 10, 1e-9);
    tweens.resumeAll();
    tweens.advance(0.1);
    EXPECT_NEAR(a.x, 60, 1e-9);
    EXPECT_NEAR(b.x, 20, 1e-9);
    ta.stop(true);
    EXPECT_DOUBLE_EQ(a.x, 100);
    EXPECT_FALSE(ta.active());
    ta.resume();  // harmless after the end
    EXPECT_FALSE(ta.active());
}

TEST_F(TweenTest, OverlappingTweensOfOnePropertyTheLaterCreatedWins) {
    Sprite s;
    tweens.to(s, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear});
    tweens.to(s, 2.0, {.to = {{"x", -100}}, .ease = Ease::Linear});
    // Both begin in the first frame, in creation order: the first writes 50, the
    // second starts from there and its write lands last.
    tweens.advance(0.5);
    EXPECT_NEAR(s.x, 50 + (-100 - 50) * 0.25, 1e-9);
    tweens.advance(0.5);
    EXPECT_NEAR(s.x, 50 + (-100 - 50) * 0.5, 1e-9);  // the first ends at 100, the second still wins
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenTest, ChainRunsStepsInOrderWithAPauseStep) {
    Sprite s;
    std::vector<std::string> order;
    tweens.chain()
        .to(s, 1.0, {{"x", 10}}, Ease::Linear, [&] { order.push_back("first"); })
        .wait(0.5)
        .call([&] { order.push_back("call"); })
        .to(s, 1.0, {{"x", 0}}, Ease::Linear)
        .start({.onComplete = [&] { order.push_back("done"); }});
    tweens.advance(1.2);
    EXPECT_DOUBLE_EQ(s.x, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    s.x = 8;  // the last step starts from where the property stands then
    tweens.advance(0.8);
    EXPECT_NEAR(s.x, 8 - 8 * 0.5, 1e-9);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "call"}));
    tweens.advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "call", "done"}));
    EXPECT_DOUBLE_EQ(s.x, 0);

    // Killing a target ends the whole chain that moves it.
    tweens.chain().wait(1).to(s, 1, {{"x", 5}}).start();
    tweens.killTweensOf(s);
    tweens.advance(3);
    EXPECT_DOUBLE_EQ(s.x, 0);
}

TEST_F(TweenTest, EndlessChainFromCallbacksEndsOnlyByKill) {
    Sprite s;
    std::function<void(double)> swing = [&](double to) {
        tweens.to(s, 0.5, {.to = {{"x", to}}, .ease = Ease::CubicInOut, .onComplete = [&, to] { swing(-to); }});
    };
    swing(2.5);
    for (int i = 0; i < 20; ++i) tweens.advance(0.25);
    EXPECT_TRUE(tweens.isTweening(s));
    EXPECT_DOUBLE_EQ(s.x, -2.5);  // ten swings have ended; the tenth went to -2.5
    tweens.killTweensOf(s);
    tweens.advance(1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, AlphaVisibleHidesExactlyAtZero) {
    Sprite s;
    tweens.to(s, 1.0, {.to = {{"alphaVisible", 0}}, .ease = Ease::Linear});
    tweens.advance(0.99);
    EXPECT_GT(s.alpha, 0);
    EXPECT_EQ(s.visible, 1);
    tweens.advance(0.01);
    EXPECT_EQ(s.alpha, 0);
    EXPECT_EQ(s.visible, 0);
    tweens.to(s, 1.0, {.to = {{"alphaVisible", 1}}, .ease = Ease::Linear});
    tweens.advance(0.01);
    EXPECT_EQ(s.visible, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateAndTargetsMayDie) {
    Sprite a;
    auto b = std::make_unique<Sprite>();
    Record volume(1.0);
    int later = 0;
    // a's update kills every tween of a and starts a new one; neither runs this frame.
    tweens.to(a, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear, .onUpdate = [&] {
                           tweens.killTweensOf(a);
                           tweens.to(volume, 1.0, {.to = {{"value", 0}}, .ease = Ease::Linear, .onComplete = [&] { ++later; }});
                       }});
    tweens.to(*b, 1.0, {.to = {{"x", 100}, {"missing", 3}}, .ease = Ease::Linear});
    LogCapture log;
    tweens.advance(0.5);
    EXPECT_TRUE(log.contains("[Tween] the target has no property \"missing\""));
    EXPECT_NEAR(a.x, 50, 1e-9);
    EXPECT_DOUBLE_EQ(volume.value(), 1);
    b.reset();  // destroyed while its tween runs: no longer written
    tweens.advance(1.0);
    EXPECT_DOUBLE_EQ(volume.value(), 0);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, ZeroLengthDelayedCallFiresAtTheNextAdvance) {
    int calls = 0;
    int holder = 0;
    tweens.delayedCall(&holder, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    tweens.advance(0);
    EXPECT_EQ(calls, 1);
}

// Ended tweens are reused for new ones: a handle of an ended tween stays inert even when its
// storage now runs another tween, and a reused tween starts clean (no old delay, pause or steps).
TEST_F(TweenTest, AHandleOfAnEndedTweenNeverReachesTheTweenThatReusesIt) {
    int holder = 0, first = 0, second = 0;
    Sprite s;
    auto old = tweens.delayedCall(&holder, 0.1, [&] { ++first; });
    tweens.advance(0.2);
    ASSERT_EQ(first, 1);
    EXPECT_FALSE(old.active());
    auto call = tweens.delayedCall(&holder, 0.5, [&] { ++second; });
    auto move = tweens.to(s, 1.0, {.to = {{"x", 10}}, .ease = Ease::Linear});
    EXPECT_FALSE(old == call);
    old.pause();
    old.stop();
    EXPECT_TRUE(call.active());
    EXPECT_FALSE(call.paused());
    tweens.advance(0.5);
    EXPECT_EQ(second, 1);
    EXPECT_DOUBLE_EQ(s.x, 5);
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(s.x, 10);
    EXPECT_FALSE(move.active());
    EXPECT_EQ(first, 1);
    // The ended tween of one target comes back for another target and property, from where
    // that one stands, with its own ease and callbacks only.
    Sprite other;
    other.alpha = 0.5;
    int updates = 0;
    auto fade = tweens.to(other, 1.0, "alpha", 0, {.ease = Ease::Linear, .onUpdate = [&] { ++updates; }});
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(other.alpha, 0.25);
    EXPECT_DOUBLE_EQ(s.x, 10);
    EXPECT_FALSE(move.active());
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(other.alpha, 0);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(fade.active());
    // Properties given in place take the reused step's list over whatever its length was:
    // two after one, then one after two, and a property of the earlier list is left alone.
    auto both = tweens.toProperties(s, 1.0, {{"x", 20}, {"alpha", 0}}, {.ease = Ease::Linear});
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(s.x, 15);
    EXPECT_DOUBLE_EQ(s.alpha, 0.5);
    tweens.advance(0.5);
    EXPECT_FALSE(both.active());
    auto one = tweens.toProperties(s, 1.0, {{"x", 0}}, {.ease = Ease::Linear});
    tweens.advance(1.0);
    EXPECT_DOUBLE_EQ(s.x, 0);
    EXPECT_DOUBLE_EQ(s.alpha, 0);
    EXPECT_FALSE(one.active());
}

TEST_F(TweenTest, AScopedHandleStopsItsTweenOnlyAndOutlivesTheManager) {
    Sprite a, b;
    int completed = 0;
    auto scoped = tweens.to(a, 1.0, "x", 100, {.onComplete = [&] { ++completed; }}).scoped();
    tweens.to(b, 1.0, "x", 100);
    tweens.advance(0.5);
    const double stood = a.x;
    scoped.reset();
    tweens.advance(1.0);
    EXPECT_DOUBLE_EQ(a.x, stood);
    EXPECT_EQ(completed, 0);
    EXPECT_DOUBLE_EQ(b.x, 100);
    // Dropped by its own callback, and dropped after its manager is gone.
    engine::runtime::Subscription self;
    int updates = 0;
    self = tweens
               .to(b, 1.0, "x", 0,
                   {.onUpdate =
                        [&] {
                            ++updates;
                            self.reset();
                        }})
               .scoped();
    tweens.advance(0.1);
    tweens.advance(0.1);
    EXPECT_EQ(updates, 1);
    auto other = std::make_unique<TweenManager>();
    auto late = other->to(a, 1.0, "x", 0).scoped();
    other.reset();
    late.reset();
}

TEST(TweenShared, ResetClearsTheSharedInstance) {
    Record r(0);
    auto& shared = TweenManager::shared();
    shared.setDefaultEase(Ease::Linear);
    shared.to(r, 1.0, {.to = {{"value", 1}}});
    TweenManager::resetStatics();
    EXPECT_EQ(shared.count(), 0u);
    EXPECT_EQ(shared.defaultEase(), Ease::QuadOut);
}

}  // namespace
}  // namespace engine::tween
