// The swipe recogniser and the sliding row of the gallery and the banners,
// without the game around them.
#include <gtest/gtest.h>

#include <vector>

#include "UIControls/menu/GestureSwipe.h"
#include "UIControls/menu/SlidingRow.h"
#include "engine/display/Quad.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenManager.h"

using namespace tristate;
namespace rt = engine::runtime;

namespace {

// Records the names of raised gestures in order. The listeners capture this object, so it must not
// be moved or copied and must still exist whenever the recogniser raises something.
struct Swipes {
    explicit Swipes(GestureSwipe& g) {
        for (const char* name : {GestureSwipe::SWIPE_LEFT, GestureSwipe::SWIPE_RIGHT, GestureSwipe::NONE})
            g.addEventListener(name, [this, name](engine::display::Event&) { seen.push_back(name); });
    }
    std::vector<std::string> seen;
};

}  // namespace

// Both limits are probed one step to each side. The distance must exceed 1024 / 4 = 256, so 257
// swipes and 256 gives NONE; the time limit is inclusive, so 700 ms still swipes. The two failures
// differ: too short a move raises NONE, while 701 ms raises nothing at all. A vertical move of 600
// counts as no swipe, as dx alone decides.
TEST(GestureSwipe, DistanceAndTimeLimitsAtTheirEdges) {
    struct Case {
        float dx, dy;
        std::int32_t ms;
        const char* expected;  // null: nothing raised
    } cases[] = {
        {257, 0, 100, GestureSwipe::SWIPE_RIGHT}, {-257, 0, 100, GestureSwipe::SWIPE_LEFT}, {256, 0, 100, GestureSwipe::NONE},
        {-256, 0, 100, GestureSwipe::NONE},       {400, 0, 700, GestureSwipe::SWIPE_RIGHT}, {400, 0, 701, nullptr},
        {0, 600, 100, GestureSwipe::NONE},        {3, 2, 50, GestureSwipe::NONE},  // a tap on a button
    };
    rt::RuntimeScope scope;
    for (const auto& c : cases) {
        GestureSwipe swipe(1024 / 4.0, GestureSwipe::MENU_TIME_MS);
        Swipes got(swipe);
        swipe.onDown(300, 300, 1000);
        // The offsets are added to the down point and time: dx -257 ends at x 43, and 701 ms ends
        // at time 1701.
        swipe.onEnd(300 + c.dx, 300 + c.dy, 1000 + c.ms);
        std::vector<std::string> want;
        if (c.expected) want.push_back(c.expected);
        EXPECT_EQ(got.seen, want) << c.dx << "," << c.dy << " in " << c.ms << " ms";
    }
}

TEST(GestureSwipe, AnOutAfterAnUpRaisesNothingAndDestroyStopsListening) {
    rt::RuntimeScope scope;
    auto& runtime = scope.runtime();
    // The stage gets its width before menuDistance is asked for; the expected 256 is a quarter of
    // 1024.
    runtime.stage().setSize(1024, 640);
    GestureSwipe swipe(GestureSwipe::menuDistance(), GestureSwipe::MENU_TIME_MS);
    EXPECT_DOUBLE_EQ(GestureSwipe::menuDistance(), 256);
    Swipes got(swipe);
    // A tap at the right edge: "up" ends it; the pointer then leaves the window there.
    runtime.touch(rt::TouchPhase::Began, 900, 300);
    runtime.touch(rt::TouchPhase::Ended, 902, 300);
    runtime.pointerOut();
    EXPECT_EQ(got.seen, std::vector<std::string>{GestureSwipe::NONE});
    // A drag that leaves the window counts once, by its "out".
    got.seen.clear();
    runtime.touch(rt::TouchPhase::Began, 700, 300);
    runtime.touch(rt::TouchPhase::Moved, 300, 300);
    runtime.pointerOut();
    // The out has already measured 300 - 700 = -400 and raised the left swipe, so this late up
    // must not add a second entry.
    runtime.touch(rt::TouchPhase::Ended, 300, 300);
    EXPECT_EQ(got.seen, std::vector<std::string>{GestureSwipe::SWIPE_LEFT});
    swipe.destroy();
    got.seen.clear();
    // A 600 px drag to the left would clearly be a swipe if the recogniser were still listening.
    runtime.touch(rt::TouchPhase::Began, 700, 300);
    runtime.touch(rt::TouchPhase::Ended, 100, 300);
    EXPECT_TRUE(got.seen.empty());
}

namespace {

// A row of n plain quads with its move reports collected. The callback is set before the items,
// and the list is cleared after settling, so reports from the initial placement never reach a
// test's expectations.
struct Row {
    explicit Row(int n) {
        row = std::make_shared<SlidingRow>();
        std::vector<engine::display::DisplayObjectPtr> items;
        for (int i = 0; i < n; ++i) items.push_back(std::make_shared<engine::display::Quad>(10, 10));
        row->onMoved = [this](int i) { moves.push_back(i); };
        row->setItems(std::move(items));
        settle();
        moves.clear();
    }
    ~Row() { row->dispose(); }
    // One second is enough for the slides and scalings to end. The tween manager is shared, so
    // this advances the tweens of other living rows too.
    static void settle() { engine::tween::TweenManager::shared().advance(1.0); }
    std::shared_ptr<SlidingRow> row;
    std::vector<int> moves;
};

}  // namespace

// Item i rests at (i - current) * WIDTH, with scale 1 in focus and 0.8 beside it. With item 2
// current, item 0 therefore rests at -2 * WIDTH.
TEST(SlidingRow, StartsOnTheFirstItemInFocusAndHoldsAtBothEnds) {
    Row three(3);
    EXPECT_EQ(three.row->currentIndex(), 0);
    EXPECT_FLOAT_EQ(three.row->item(0)->scaleX(), 1);
    EXPECT_FLOAT_EQ(three.row->item(1)->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(three.row->item(2)->x(), 2 * SlidingRow::WIDTH);
    three.row->showLeft();  // a right swipe on the first item
    Row::settle();
    EXPECT_EQ(three.row->currentIndex(), 0);
    EXPECT_FLOAT_EQ(three.row->item(0)->scaleX(), 1) << "the current item loses and regains its focus";
    three.row->onSelect(2);
    three.row->showRight();  // a left swipe on the last item
    Row::settle();
    EXPECT_EQ(three.row->currentIndex(), 2);
    EXPECT_FLOAT_EQ(three.row->item(0)->x(), -2 * SlidingRow::WIDTH);
    EXPECT_FLOAT_EQ(three.row->item(2)->x(), 0);
    EXPECT_FLOAT_EQ(three.row->item(2)->scaleX(), 1);
    EXPECT_FLOAT_EQ(three.row->item(1)->scaleX(), 0.8f);

    Row one(1);
    one.row->showRight();
    one.row->showLeft();
    Row::settle();
    EXPECT_EQ(one.row->currentIndex(), 0);
    EXPECT_FLOAT_EQ(one.row->item(0)->x(), 0);
    EXPECT_FLOAT_EQ(one.row->item(0)->scaleX(), 1);

    // An empty row has no index to move to, so both a step and a selection must pass without a
    // report.
    Row none(0);
    none.row->showRight();
    none.row->onSelect(2);
    EXPECT_TRUE(none.moves.empty());
}

// A selection is walked as single steps, and the reports arrive during the call, before any tween
// time passes: 0 to 3 gives 1, 2, 3, and 3 back to 1 gives 2, 1.
TEST(SlidingRow, SelectingADotMovesPageByPageAndTheCurrentOneMovesNothing) {
    Row five(5);
    five.row->onSelect(0);
    EXPECT_TRUE(five.moves.empty());
    five.row->onSelect(3);
    EXPECT_EQ(five.moves, (std::vector<int>{1, 2, 3}));
    Row::settle();
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(five.row->item(i)->x(), static_cast<float>(i - 3) * SlidingRow::WIDTH);
    five.moves.clear();
    five.row->onSelect(1);
    EXPECT_EQ(five.moves, (std::vector<int>{2, 1}));
}
