#include <gtest/gtest.h>

#include "engine/display/Button.h"
#include "engine/display/Stage.h"

#include <string>
#include <vector>

using namespace engine::display;

namespace {
struct Recorder {
    std::vector<Touch> touches;
    void attach(DisplayObject& o) {
        o.addEventListener(events::kTouch, [this, &o](Event& e) {
            if (auto* t = static_cast<TouchEvent&>(e).getTouch(o)) touches.push_back(*t);
        });
    }
};
}  // namespace

TEST(Touch, TargetIsCapturedAndPhasesArrive) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto parent = makeSprite();
    auto q = std::make_shared<Quad>(50, 50);
    stage->addChild(parent);
    parent->addChild(q);
    Recorder onQuad, onParent;
    onQuad.attach(*q);
    onParent.attach(*parent);  // bubbling: the parent sees its child's touches
    stage->handleTouch(TouchPhase::Began, 10, 10);
    stage->handleTouch(TouchPhase::Moved, 120, 130);  // outside, still the quad's touch
    stage->handleTouch(TouchPhase::Ended, 120, 130);
    ASSERT_EQ(onQuad.touches.size(), 3u);
    EXPECT_EQ(onParent.touches.size(), 3u);
    EXPECT_EQ(onQuad.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(onQuad.touches[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(onQuad.touches[1].previousGlobalX, 10);
    EXPECT_FLOAT_EQ(onQuad.touches[1].globalX, 120);
    EXPECT_EQ(onQuad.touches[2].phase, TouchPhase::Ended);
    Point local = onQuad.touches[0].location(*q);
    EXPECT_FLOAT_EQ(local.x, 10);
    // Moves and ends without a began touch reach nobody.
    stage->handleTouch(TouchPhase::Moved, 10, 10);
    stage->handleTouch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(onQuad.touches.size(), 3u);
}

// The pointer leaving the stage ends a hover (a touch without target reaches the
// hovered object once) but leaves a press and its target alone.
TEST(Touch, PointerOutEndsTheHoverButNotAPress) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto q = std::make_shared<Quad>(50, 50);
    stage->addChild(q);
    std::vector<std::string> got;
    q->addEventListener(events::kTouch, [&](Event& e) {
        const Touch& t = static_cast<TouchEvent&>(e).touches().at(0);
        got.push_back(std::string(touchPhaseName(t.phase)) + (t.target.lock() ? " on" : " off"));
    });
    stage->handleTouch(TouchPhase::Hover, 10, 10);
    stage->handlePointerOut();
    stage->handlePointerOut();  // nothing hovers any more
    stage->handleTouch(TouchPhase::Began, 10, 10);
    stage->handlePointerOut();
    stage->handleTouch(TouchPhase::Ended, 300, 300);
    EXPECT_EQ(got, (std::vector<std::string>{"hover on", "hover off", "began on", "ended on"}));
}

TEST(Touch, TapCountsGrowForQuickNearbyTaps) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto q = std::make_shared<Quad>(100, 100);
    stage->addChild(q);
    std::vector<int> counts;
    q->addEventListener(events::kTouch, [&](Event& e) {
        if (auto* t = static_cast<TouchEvent&>(e).getTouch(*q, TouchPhase::Began)) counts.push_back(t->tapCount);
    });
    auto tap = [&](float x, float y, double wait) {
        stage->advanceTime(wait);
        stage->handleTouch(TouchPhase::Began, x, y);
        stage->handleTouch(TouchPhase::Ended, x, y);
    };
    for (int i = 0; i < 6; ++i) tap(50, 50, 0.1);
    tap(50, 50, 1.0);  // too late: a new series
    tap(90, 90, 0.1);  // too far
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 1}));
}

TEST(Touch, GetTouchFiltersByTargetAndPhase) {
    auto a = std::make_shared<Quad>(1, 1), b = std::make_shared<Quad>(1, 1);
    Touch t;
    t.phase = TouchPhase::Moved;
    t.target = a;
    TouchEvent e({t});
    EXPECT_NE(e.getTouch(*a), nullptr);
    EXPECT_NE(e.getTouch(*a, TouchPhase::Moved), nullptr);
    EXPECT_EQ(e.getTouch(*a, TouchPhase::Began), nullptr);
    EXPECT_EQ(e.getTouch(*b), nullptr);
    EXPECT_EQ(e.getTouches(*a).size(), 1u);
}

TEST(Button, TriggersOnReleaseInsideAndShrinksWhilePressed) {
    auto stage = std::make_shared<Stage>(400, 400);
    auto up = Texture::fromColor(100, 40, 0xFF00FF00);
    auto disabledTex = Texture::fromColor(100, 40, 0xFF808080);
    auto button = std::make_shared<Button>(up, "", nullptr, nullptr, disabledTex);
    stage->addChild(button);
    int triggered = 0;
    stage->addEventListener(events::kTriggered, [&](Event&) { ++triggered; });  // bubbles
    auto press = [&](float x, float y, float rx, float ry) {
        stage->handleTouch(TouchPhase::Began, x, y);
        stage->handleTouch(TouchPhase::Moved, rx, ry);
        stage->handleTouch(TouchPhase::Ended, rx, ry);
    };
    stage->handleTouch(TouchPhase::Began, 50, 20);
    EXPECT_EQ(button->state(), ButtonState::Down);
    EXPECT_NEAR(button->width(), 90, 1e-3);  // scaleWhenDown 0.9 around the centre
    EXPECT_NEAR(button->bounds(nullptr).x, 5, 1e-3);
    stage->handleTouch(TouchPhase::Ended, 50, 20);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(button->state(), ButtonState::Up);
    press(50, 20, 300, 300);  // dragged far away and released: no trigger
    EXPECT_EQ(triggered, 1);
    press(90, 20, 130, 20);  // slightly outside but within the drag margin
    EXPECT_EQ(triggered, 2);

    button->setEnabled(false);
    EXPECT_EQ(button->state(), ButtonState::Disabled);
    press(50, 20, 50, 20);
    EXPECT_EQ(triggered, 2);
    button->setEnabled(true);

    // The up texture can be swapped at run time; the overlay scales with the press.
    button->setUpState(Texture::fromColor(200, 40, 0xFFFF0000));
    EXPECT_NEAR(button->width(), 200, 1e-3);
    auto deco = std::make_shared<Quad>(10, 10);
    button->overlay().addChild(deco);
    stage->handleTouch(TouchPhase::Began, 10, 10);
    EXPECT_NEAR(deco->bounds(nullptr).width, 9, 1e-3);
    stage->handleTouch(TouchPhase::Ended, 10, 10);
}

// A press whose touch travels beyond the drag distance is a drag of what lies beneath
// (a scrolling map that carries the button along with the finger): it never triggers,
// not even when the finger comes back, while a press that only jitters still does.
TEST(Button, APressThatBecameADragDoesNotTrigger) {
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, float>> path;  // x of each touch, y 20
        bool followsFinger;                              // the button's holder moves with the finger
        bool cancelsOnDrag;
        int triggers;
    };
    using P = TouchPhase;
    const Case cases[] = {
        {"dragged with its scrolling holder", {{P::Began, 50}, {P::Moved, 80}, {P::Moved, 350}, {P::Ended, 350}}, true, true, 0},
        {"dragged away and back", {{P::Began, 50}, {P::Moved, 120}, {P::Moved, 50}, {P::Ended, 50}}, false, true, 0},
        {"released far without a move", {{P::Began, 20}, {P::Ended, 90}}, false, true, 0},
        {"a jitter within the distance", {{P::Began, 50}, {P::Moved, 90}, {P::Ended, 95}}, true, true, 1},
        {"a held control slid along", {{P::Began, 50}, {P::Moved, 80}, {P::Moved, 350}, {P::Ended, 350}}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(800, 100);
        auto holder = makeSprite();
        stage->addChild(holder);
        auto button = std::make_shared<Button>(Texture::fromColor(100, 40, 0xFF00FF00));
        button->setCancelsOnDrag(c.cancelsOnDrag);
        holder->addChild(button);
        int triggered = 0;
        button->addEventListener(events::kTriggered, [&](Event&) { ++triggered; });
        const float start = c.path.front().second;
        for (const auto& [phase, x] : c.path) {
            if (c.followsFinger) holder->setX(x - start);
            stage->handleTouch(phase, x, 20);
        }
        EXPECT_EQ(triggered, c.triggers);
        EXPECT_EQ(button->state(), ButtonState::Up);
        // The next plain tap triggers again.
        holder->setX(0);
        stage->handleTouch(P::Began, 50, 20);
        stage->handleTouch(P::Ended, 50, 20);
        EXPECT_EQ(triggered, c.triggers + 1);
    }
}
