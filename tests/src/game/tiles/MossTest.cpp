// The tile looks with the sample pack's frames: which picture each look state shows,
// the transitions that move on when their clip completes, the smoke passes, and the
// guard for pictures the pack lacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Options.h"
#include "SamplePack.h"
#include "engine/display/MovieClip.h"
#include "engine/runtime/Log.h"
#include "game/tiles/Moss.h"
#include "utils/PWithR.h"

namespace tristate {
namespace {

using engine::display::MovieClip;

MovieClip* shownClip(const Moss& moss) { return dynamic_cast<MovieClip*>(moss.shownPicture()); }

// A clip as its clock holds it.
std::shared_ptr<MovieClip> held(MovieClip* clip) {
    if (!clip) return nullptr;
    return std::static_pointer_cast<MovieClip>(clip->weak_from_this().lock());
}

// Plays the shown clip to its first completion (and a little beyond).
void completeShown(Moss& moss) {
    auto* clip = shownClip(moss);
    ASSERT_NE(clip, nullptr);
    clip->advanceTime(double(clip->numFrames()) / double(clip->fps()) + 0.01);
}

struct Look : ::testing::Test {
    testing::SamplePack pack;
    PWithR* at = PWithR::getPWithR(100, 200, 0);
    Look() { Moss::resetStatics(); }
    ~Look() override { Moss::resetStatics(); }
};

TEST_F(Look, FireLookGrowsBackAndSendsCanFireOnce) {
    Moss moss("fire", Moss::AFTER_ACTIVE, at);
    int canFire = 0;
    moss.onCanFire = [&] { ++canFire; };
    // Bare moss is the still image, at the tile's position with its left end there.
    ASSERT_NE(moss.shownPicture(), nullptr);
    EXPECT_EQ(shownClip(moss), nullptr);
    EXPECT_FLOAT_EQ(moss.shownPicture()->x(), 100);
    EXPECT_FLOAT_EQ(moss.shownPicture()->pivotX(), 0);
    moss.changeState(Moss::TO_IDLE);
    ASSERT_NE(shownClip(moss), nullptr);
    EXPECT_EQ(moss.nowState(), Moss::TO_IDLE);
    EXPECT_EQ(canFire, 0);
    completeShown(moss);
    EXPECT_EQ(moss.nowState(), Moss::IDLE);
    EXPECT_EQ(canFire, 1);
    // Requests for the current state, or to grow grown moss, change nothing.
    moss.changeState(Moss::IDLE);
    moss.changeState(Moss::TO_IDLE);
    EXPECT_EQ(moss.nowState(), Moss::IDLE);
    EXPECT_EQ(canFire, 1);
    // Burning replaces the picture; shown again later, a clip starts from its first frame.
    auto* grown = shownClip(moss);
    moss.changeState(Moss::ACTIVE);
    EXPECT_NE(shownClip(moss), grown);
    EXPECT_EQ(moss.numChildren(), 1);
    moss.changeState(Moss::AFTER_ACTIVE);
    moss.changeState(Moss::TO_IDLE);
    completeShown(moss);
    EXPECT_EQ(shownClip(moss), grown);
    EXPECT_EQ(grown->currentFrame(), 0);
}

TEST_F(Look, IceLookFreezesOnceThenShowsTheFrozenLoop) {
    Moss moss("ice", Moss::AFTER_ACTIVE, at);
    auto* frozen = shownClip(moss);
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->loop());
    EXPECT_FLOAT_EQ(frozen->pivotY(), Moss::ICE_PIVOT_Y + 8);
    moss.changeState(Moss::TO_IDLE);  // melting, then melted
    auto* melting = shownClip(moss);
    ASSERT_NE(melting, nullptr);
    EXPECT_FALSE(melting->loop());
    completeShown(moss);
    EXPECT_EQ(moss.nowState(), Moss::IDLE);
    moss.changeState(Moss::ACTIVE);  // freezing plays once
    auto* freezing = shownClip(moss);
    ASSERT_NE(freezing, nullptr);
    EXPECT_FALSE(freezing->loop());
    completeShown(moss);
    EXPECT_EQ(moss.nowState(), Moss::AFTER_ACTIVE);
    EXPECT_EQ(shownClip(moss), frozen);
}

TEST_F(Look, SmokeRisesIdlesAndFades) {
    Moss moss("fire", Moss::IDLE, at);
    auto pass = [&] {
        auto* clip = moss.smokeClip();
        ASSERT_NE(clip, nullptr);
        clip->advanceTime(double(clip->numFrames()) / double(clip->fps()) + 0.001);
    };
    moss.startSmoke();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_START);
    // Beneath the look, at the middle of the tile.
    EXPECT_EQ(moss.childIndex(moss.smokeClip()), 0);
    EXPECT_FLOAT_EQ(moss.smokeClip()->x(), 100 + moss.nativeWidth() / 2);
    moss.startSmoke();  // rising: nothing more
    pass();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_IDLE);
    moss.startSmoke();  // one more idle pass
    pass();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_IDLE);
    pass();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_END);
    moss.startSmoke();  // rises again after the fade
    pass();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_START);
    pass();
    // An ignition fades an idle smoke at once.
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_IDLE);
    moss.changeState(Moss::ACTIVE);
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_END);
    pass();
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_NULL);
    EXPECT_EQ(moss.smokeClip(), nullptr);
}

TEST_F(Look, ADisposedLookHearsNoClipAndShowsNothingMore) {
    Moss moss("fire", Moss::AFTER_ACTIVE, at);
    int canFire = 0;
    moss.onCanFire = [&] { ++canFire; };
    moss.changeState(Moss::TO_IDLE);
    moss.startSmoke();
    ASSERT_NE(shownClip(moss), nullptr);
    ASSERT_NE(moss.smokeClip(), nullptr);
    // The clips outlive the look (a clock still holds them) and run to their ends.
    auto growing = held(shownClip(moss));
    auto smoke = held(moss.smokeClip());
    ASSERT_TRUE(growing && smoke);
    moss.dispose();
    growing->advanceTime(10);
    smoke->advanceTime(10);
    EXPECT_EQ(canFire, 0);
    EXPECT_EQ(moss.nowState(), Moss::TO_IDLE);
    EXPECT_EQ(moss.smokeState(), Moss::SMOKE_START);
    // A tile that still holds the look asks it for every state and smoke: nothing shows.
    for (const char* state : {Moss::IDLE, Moss::ACTIVE, Moss::AFTER_ACTIVE, Moss::TO_IDLE}) moss.changeState(state);
    moss.startSmoke();
    moss.changeSmokeState(Moss::SMOKE_IDLE);
    EXPECT_EQ(canFire, 0);
    EXPECT_EQ(moss.numChildren(), 0);
    EXPECT_EQ(moss.shownPicture(), nullptr);
    EXPECT_EQ(moss.smokeClip(), nullptr);
}

TEST_F(Look, FixedLookPlaysItsTransitionAndIgnoresRequests) {
    engine::LogCapture log;
    Moss moss("fire", "", at, std::string("toMoss"));
    ASSERT_NE(shownClip(moss), nullptr);
    completeShown(moss);
    EXPECT_EQ(moss.tileState(), std::optional<std::string>("moss"));
    EXPECT_EQ(moss.nowState(), "");
    moss.changeState(Moss::ACTIVE);
    moss.startSmoke();
    EXPECT_EQ(moss.smokeClip(), nullptr);
    EXPECT_FALSE(moss.canFire());
    EXPECT_EQ(log.count("[Moss] a fixed-look tile ignores"), 1u);
}

TEST(LookWithoutArt, MissingPicturesMoveOnAtOnceAndAreLoggedOncePerLevel) {
    Moss::resetStatics();
    engine::LogCapture log;
    PWithR* at = PWithR::getPWithR(0, 0, 0);
    {
        Moss fire("fire", Moss::AFTER_ACTIVE, at);
        int canFire = 0;
        fire.onCanFire = [&] { ++canFire; };
        fire.changeState(Moss::TO_IDLE);
        EXPECT_EQ(fire.nowState(), Moss::IDLE);
        EXPECT_EQ(canFire, 1);
        fire.startSmoke();
        EXPECT_EQ(fire.smokeState(), Moss::SMOKE_START);
        Moss ice("ice", Moss::IDLE, at);
        ice.changeState(Moss::ACTIVE);
        EXPECT_EQ(ice.nowState(), Moss::AFTER_ACTIVE);
        Moss fixed("ice", "", at, std::string("toIce"));
        EXPECT_EQ(fixed.tileState(), std::optional<std::string>("ice"));
    }
    const auto once = log.count("[Moss] no frames \"moss/moss_idle/moss_\"");
    EXPECT_EQ(once, 1u);
    // The level's end clears the caches: the next level looks (and logs) again.
    Moss::clear();
    Moss again("fire", Moss::IDLE, at);
    EXPECT_EQ(log.count("[Moss] no frames \"moss/moss_idle/moss_\""), 2u);
    at->dispose();
    Moss::resetStatics();
}

}  // namespace
}  // namespace tristate
