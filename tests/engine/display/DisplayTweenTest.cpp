// Display objects as targets of the tweening library.
#include <gtest/gtest.h>

#include <memory>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Juggler.h"
#include "engine/display/Quad.h"
#include "engine/tween/TweenManager.h"

using namespace engine::display;
using engine::tween::Ease;
using engine::tween::TweenManager;

namespace {
// A display object that is not the first base of its class: its tween-target
// part and the object itself sit at different addresses.
struct Mover : Animatable, Quad {
    Mover() : Quad(10, 10) {}
    void advanceTime(double) override {}
};
}  // namespace

TEST(DisplayTween, AlphaVisibleFadeOutEndsHiddenAndFadeInShowsAtOnce) {
    TweenManager tweens;
    auto q = std::make_shared<Quad>(10, 10);
    tweens.to(*q, 1.0, {.to = {{"alphaVisible", 0}}, .ease = Ease::Linear});
    tweens.advance(0.5);
    EXPECT_FLOAT_EQ(q->alpha(), 0.5f);
    EXPECT_TRUE(q->visible());
    tweens.advance(0.5);
    EXPECT_FLOAT_EQ(q->alpha(), 0);
    EXPECT_FALSE(q->visible());

    tweens.to(*q, 1.0, {.to = {{"alphaVisible", 1}}, .ease = Ease::Linear});
    tweens.advance(0.1);
    EXPECT_TRUE(q->visible());
    EXPECT_NEAR(q->alpha(), 0.1, 1e-6);

    // "visible" is a property of its own too.
    double v = -1;
    ASSERT_TRUE(q->getProperty("visible", v));
    EXPECT_EQ(v, 1);
    tweens.to(*q, 0.2, {.to = {{"visible", 0}}});
    tweens.advance(0.2);
    EXPECT_FALSE(q->visible());
}

TEST(DisplayTween, KillByTheObjectFindsItsTweensChainsAndDelayedCalls) {
    TweenManager tweens;
    auto a = std::make_shared<Mover>();
    auto b = std::make_shared<Quad>(10, 10);
    int calls = 0;
    tweens.to(*a, 1.0, {.to = {{"x", 100}}, .ease = Ease::Linear});
    tweens.chain().to(*a, 1.0, {{"alpha", 0}}).to(*b, 1.0, {{"y", 50}}).start();
    tweens.delayedCall(a.get(), 0.5, [&] { ++calls; });
    tweens.delayedCall(static_cast<const void*>(a.get()), 0.5, [&] { ++calls; });
    auto other = tweens.to(*b, 1.0, {.to = {{"x", 30}}, .ease = Ease::Linear});
    tweens.advance(0.25);
    EXPECT_TRUE(tweens.isTweening(a.get()));

    tweens.killTweensOf(a.get());  // through the display object, not an adapter
    EXPECT_FALSE(tweens.isTweening(a.get()));
    EXPECT_FALSE(tweens.isTweening(static_cast<const void*>(a.get())));
    EXPECT_TRUE(other.active());
    tweens.advance(1.0);
    EXPECT_FLOAT_EQ(a->x(), 25);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(b->x(), 30);
    EXPECT_FLOAT_EQ(b->y(), 0);  // the chain died with a's kill before reaching b

    // Holder keys given as plain pointers are found by the object as well.
    tweens.delayedCall(static_cast<const void*>(b.get()), 0.5, [&] { ++calls; });
    tweens.killTweensOf(b.get());
    tweens.advance(1);
    EXPECT_EQ(calls, 0);
}

TEST(DisplayTween, AReleasedObjectIsNoLongerWritten) {
    TweenManager tweens;
    auto q = std::make_shared<Quad>(10, 10);
    auto h = tweens.to(*q, 1.0, {.to = {{"x", 100}}});
    q.reset();
    tweens.advance(0.5);  // must not touch freed memory (ASan)
    tweens.advance(1);
    EXPECT_FALSE(h.active());
}
