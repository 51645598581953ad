// The menu droplet: its rest shape, its jump and its endless idles.
#include <gtest/gtest.h>

#include <deque>

#include "SamplePack.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroInMenu.h"

namespace tristate {
namespace {

using engine::tween::TweenManager;

// Checks the menu droplet's jump scaling, the order of its face idles and the mix times between
// face animations. Draws replaces the face's random source with a scripted queue that falls back
// to 0.1 when it runs out. It must be built before the hero, whose constructor already draws, and
// must stay in place while installed, since the hook points back to it; its destructor resets the
// face's statics. Tweens run on a shared manager, which the jump test advances by hand.
struct Draws {
    explicit Draws(std::deque<double> v) : values(std::move(v)) {
        FaceHero::random = [this] {
            if (values.empty()) return 0.1;
            const double r = values.front();
            values.pop_front();
            return r;
        };
    }
    ~Draws() { FaceHero::resetStatics(); }
    std::deque<double> values;
};

TEST(HeroInMenu, JumpStepsEndInTheRestShape) {
    TweenManager::resetStatics();
    Draws draws({0.1, 0.1});
    HeroInMenu hero;
    hero.setScaleGlowImage(0.5);
    auto* glow = hero.glowImage();
    EXPECT_FLOAT_EQ(glow->scaleX(), 0.5f);
    // The rest shape is 0.9 times as high as it is wide, so 0.5 gives 0.45.
    EXPECT_FLOAT_EQ(glow->scaleY(), 0.45f);
    const double s = hero.scaleBodyImage();
    EXPECT_FLOAT_EQ(hero.bodyImage()->scaleY(), static_cast<float>(0.9 * s));
    hero.jump();
    // (time the step ends, x and y factors of the base scale)
    const struct {
        double at, x, y;
    } steps[] = {{0.1, 1.2, 0.8}, {0.4, 0.9, 1.05}, {0.5, 0.9, 1.05}, {0.6, 1.2, 0.8}, {1.1, 1.0, 0.9}};
    // The table holds absolute times but advance takes a difference, so the calls pass 0.1, 0.3,
    // 0.1, 0.1 and 0.5 s. The shape expected at 0.4 and 0.5 s is the same, and the last row is the
    // rest shape again.
    double t = 0;
    for (const auto& step : steps) {
        TweenManager::shared().advance(step.at - t);
        t = step.at;
        EXPECT_NEAR(hero.bodyImage()->scaleX(), step.x * s, 1e-4) << step.at;
        EXPECT_NEAR(hero.bodyImage()->scaleY(), step.y * s, 1e-4) << step.at;
        // Body and glow share the factors, each on its own base scale: at 0.1 s the glow is 0.6 by
        // 0.4.
        EXPECT_NEAR(glow->scaleX(), step.x * 0.5, 1e-4) << step.at;
        EXPECT_NEAR(glow->scaleY(), step.y * 0.5, 1e-4) << step.at;
    }
    hero.dispose();
    TweenManager::resetStatics();
}

TEST(HeroInMenu, IdlesChainWithoutTwoThreesAndOtherNamesPlayNothing) {
    // First idle 0.9 -> idle_3; its successor 0.9 -> idle_3 is replaced (0.2 -> idle_1).
    Draws draws({0.9, 0.9, 0.2, 0.5});
    HeroInMenu hero;
    EXPECT_EQ(hero.nowState(), "idle_3");
    EXPECT_EQ(hero.trackSpeed(), 4);
    EXPECT_EQ(hero.nextState(), "idle_1");
    EXPECT_EQ(hero.face().animation(), "idle_3");
    // A name that is no idle changes the state and the speed but leaves the queued idle_1 in
    // place.
    hero.changeState("jump");
    EXPECT_EQ(hero.nowState(), "jump");
    EXPECT_EQ(hero.trackSpeed(), 1);
    EXPECT_EQ(hero.face().animation(), "idle_3");  // nothing new plays
    hero.onFaceComplete();                         // the queued successor follows
    EXPECT_EQ(hero.nowState(), "idle_1");
    // The fourth draw, 0.5, picks the new successor.
    EXPECT_EQ(hero.nextState(), "idle_2");
    EXPECT_EQ(hero.trackSpeed(), 1);
}

// The menu droplet's face mixes as the level's face does; the enemy's face has its own table.
TEST(HeroInMenu, FaceUsesTheMixTable) {
    testing::SamplePack pack;
    Draws draws({0.1, 0.1});
    HeroInMenu hero;
    ASSERT_TRUE(hero.face().hasPicture());
    // These references reach into the hero's display, so the lookups must be done before dispose.
    const auto& state = hero.face().display()->state().data();
    const auto& data = state.skeletonData();
    const auto mix = [&](const char* from, const char* to) {
        return state.getMix(data.findAnimation(from), data.findAnimation(to));
    };
    const struct {
        const char *from, *to;
        float mix;
    } cases[] = {
        {"idle_1", "idle_2", 0.1f},
        {"idle_3", "idle_1", 0.1f},
        {"Side_idle_r", "Side_idle_l", 0.1f},
        {"anticipate", "joy", 0.1f},
        {"joy", "anticipate", 0},
        {"frozen_idle_2", "idle_3", 0.1f},
        {"idle_2", "cloud_idle_1", 0.1f},
        {"boil_idle_1", "Side_idle_l", 0.1f},
        {"cloud_idle_1", "frozen_idle_1", 0},
    };
    // Mixes depend on direction: anticipate to joy takes 0.1, joy to anticipate 0.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(mix(c.from, c.to), c.mix) << c.from << " -> " << c.to;
    hero.dispose();

    auto black = AssetsStorage::getSkeletonData("DropFaceBlack", std::string("SomeAll"), "dropGraphics");
    ASSERT_TRUE(black);
    engine::skeleton::AnimationStateData enemy(black);
    FaceHero::setStateData(enemy, true);
    EXPECT_FLOAT_EQ(enemy.getMix(black->findAnimation("WATER_ANGRY_baffled"), black->findAnimation("WATER_ANGRY_idle2")), 0.15f);
    // The same pair mixes for 0.1 in the hero's table, so 0 here shows that the enemy's table does
    // not include it.
    EXPECT_FLOAT_EQ(enemy.getMix(black->findAnimation("idle_1"), black->findAnimation("idle_2")), 0);
    AssetsStorage::removeSkeletonJson("DropFaceBlack");
}

}  // namespace
}  // namespace tristate
