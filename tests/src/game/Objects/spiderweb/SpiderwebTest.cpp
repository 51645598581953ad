// The spider web on its own: droplets of each state meet a web over a gap, in a droplet
// world with the sample pack's web skeleton.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectWorld.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/Trajectory.h"
#include "game/layers/LevelLayers.h"
#include "svgUtil/svgParser/SVGFormat.h"

namespace tristate {
namespace {

using testing::ObjectWorld;
using testing::toState;

constexpr double kPi = 3.14159265358979323846;
// The web: corner (300, 400), 400 x 60 (trampoline from y 410, sticky strip above it).
constexpr double kWebX = 300, kWebY = 400, kWebW = 400, kWebH = 60;

struct WebWorld : ObjectWorld {
    std::shared_ptr<Spiderweb> web;
    std::vector<std::string> states;  // the web's animation states, in order of change

    explicit WebWorld(bool regrow = true, std::optional<std::string> imgId = std::nullopt) {
        Spiderweb::setDefault();
        floorBox(500, 620, 1200, 40);  // the floor below the gap, top at 600
        web = Spiderweb::make(kWebX, kWebY, kWebW, kWebH, 0, std::move(imgId), regrow);
        if (web->skeleton()) skeletons.push_back(web->skeleton());
        states.push_back(web->nowState);
    }
    ~WebWorld() {
        if (web) web->dispose();
    }
    void frame() {
        ObjectWorld::frame();
        if (web->nowState != states.back()) states.push_back(web->nowState);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool untilTrue(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
    bool sawState(const std::string& s) const { return std::find(states.begin(), states.end(), s) != states.end(); }
    int webJumpMarks() const {
        int n = 0;
        for (const auto& b : droplet->ballBodyList) n += b->shapes().front()->userData().value<int>("webJump", 0);
        return n;
    }
    // A droplet dropped onto the web at that x, left to settle.
    WaterBoy& landed(double x, int state = TermometrState::WATER) {
        auto& w = make(x, 340);
        toState(*w.termometr, state);
        frames(70);
        return w;
    }
};

TEST(Spiderweb, ImgIdPicksTheArtSkinAndScale) {
    struct Case {
        std::optional<std::string> imgId;
        const char* art;
        const char* skin;
        double scale;
    } cases[] = {
        {"1", "web1", "web1_swipe", 0.5},       {"2", "web2", "web2_swipe", 0.5}, {"3", "web3", "web1_swipe", 0.5 / 1.4},
        {"4", "web4", "web2_swipe", 0.5 / 1.4}, {"7", "web1", "web1_swipe", 0.5}, {std::nullopt, "web1", "web1_swipe", 0.5},
    };
    for (const auto& c : cases) {
        WebWorld f(true, c.imgId);
        const std::string label = c.imgId.value_or("none");
        EXPECT_EQ(f.web->imgId(), c.art) << label;
        ASSERT_NE(f.web->skeleton(), nullptr) << label;
        ASSERT_NE(f.web->skeleton()->skeleton().skin(), nullptr) << label;
        EXPECT_EQ(f.web->skeleton()->skeleton().skin()->name, c.skin) << label;
        EXPECT_NEAR(f.web->skeleton()->scaleX(), -c.scale, 1e-6) << label;  // mirrored
        EXPECT_NEAR(f.web->skeleton()->scaleY(), c.scale, 1e-6) << label;
        EXPECT_EQ(f.web->nowState, Spiderweb::DEFAULT_ANIM) << label;
        EXPECT_EQ(f.web->thisQuantity(), 1) << label;
    }
}

// Every web of the sample levels, built by the level's web reader, shows a picture that
// spans the web from end to end: no wider (a picture hanging over the gap's edges) and no
// narrower (a droplet that seems to stand on air).
TEST(Spiderweb, SampleLevelWebsShowAPictureAsWideAsTheWeb) {
    int webs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRISTATE_SAMPLE_ASSETS) + "/assets/svg")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto read = SVGFormat::fromText(text.str());
        ASSERT_TRUE(read.ok()) << entry.path() << ": " << read.error;
        ObjectWorld w;
        Options::svgFormat = read.format.get();
        SpiderNetLayer layer;
        for (const auto& web : layer.someArr) {
            SCOPED_TRACE(entry.path().filename().string() + ", web " + std::to_string(web->thisQuantity()));
            ++webs;
            ASSERT_NE(web->skeleton(), nullptr);
            const auto drawn = web->skeleton()->boundsInParent();
            EXPECT_NEAR(drawn.x, web->x(), 1.5);
            EXPECT_NEAR(drawn.right(), web->x() + web->width(), 1.5);
        }
        layer.dispose();
        Options::svgFormat = nullptr;
    }
    EXPECT_GE(webs, 4);
}

// A liquid droplet lands, stands and is marked by the sticky strip; a swipe jump off the
// web plays "jump" when its last ball leaves, and its release runs 0.25 s after its last
// trampoline contact.
TEST(Spiderweb, ALiquidDropletStandsBouncesAndIsReleasedAfterJumpingOff) {
    WebWorld f;
    auto& w = f.landed(500);
    EXPECT_LT(w.heroCenterPosition.y, kWebY) << "stands on the web";
    EXPECT_TRUE(f.sawState(Spiderweb::JUMP_2_ANIM));
    EXPECT_EQ(f.web->droplets().size(), 1u);
    EXPECT_GT(f.web->bodyAroundQuantity(), 0);
    EXPECT_GT(f.web->bodyQuantity(w.thisQuantity()), 0);
    EXPECT_GT(f.webJumpMarks(), 0);
    EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 1);
    EXPECT_TRUE(w.trajectory()->visible());
    EXPECT_TRUE(w.collisionWaterVsSpiderNet->isCollision);

    f.states = {f.web->nowState};
    Game::doJoystickJump(w, kPi / 2);  // a swipe straight up
    EXPECT_TRUE(w.termometr->needJumpWeb);
    engine::LogCapture log;
    ASSERT_TRUE(f.untilTrue([&] { return f.web->bodyAroundQuantity() == 0; }, 60));
    EXPECT_EQ(f.web->nowState, Spiderweb::JUMP_ANIM);
    EXPECT_FALSE(w.termometr->needJumpWeb);
    EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 0);
    EXPECT_FALSE(w.trajectory()->visible());
    EXPECT_EQ(f.webJumpMarks(), 0);
    EXPECT_TRUE(f.web->droplets().empty());
    f.frames(14);  // 0.29 s
    EXPECT_EQ(f.web->pendingReleases(), 0u);
    EXPECT_EQ(log.count("[Web] onOut"), 1u);
}

// Swipe jumps straight up off the web: with real contact 742.5 x 1.2 = 891, and a ball
// marked by the web's sticky strip gets 3.45 times that; within the web's grace only (the
// contact just lost) the plain 742.5, while "webJump" is still sent and "Jump02" plays.
TEST(Spiderweb, SwipeJumpSpeedsOffTheWebAndItsGrace) {
    {
        WebWorld f;
        auto& w = f.landed(500);
        ASSERT_TRUE(w.collisionWaterVsSpiderNet->isCollision);
        std::vector<bool> marked;
        for (const auto& b : w.ballBodyList) marked.push_back(b->shapes().front()->userData().value<int>("webJump", 0) != 0);
        ASSERT_GT(std::count(marked.begin(), marked.end(), true), 0);
        ASSERT_GT(std::count(marked.begin(), marked.end(), false), 0) << "some balls lie outside the strip";
        Game::doJoystickJump(w, kPi / 2);
        EXPECT_NEAR(w.ballSensor->velocity().y, -891, 1e-9);
        EXPECT_NEAR(w.ballSensor->velocity().x, 0, 1e-9);
        for (std::size_t i = 0; i < w.ballBodyList.size(); ++i)
            EXPECT_NEAR(w.ballBodyList[i]->velocity().y, marked[i] ? -891 * 3.45 : -891, 1e-9) << "ball " << i;
        EXPECT_EQ(std::count(f.bus.begin(), f.bus.end(), "webJump"), 1);
        EXPECT_TRUE(f.played("Jump02"));
    }
    // Thrown up off the web: the contact ends and the grace of 0.2 s runs.
    WebWorld f;
    auto& w = f.landed(500);
    for (const auto& b : w.ballBodyList) b->setVelocity({0, -500});
    w.ballSensor->setVelocity({0, -500});
    ASSERT_TRUE(f.untilTrue([&] { return !w.collisionWaterVsSpiderNet->isCollision; }, 20));
    ASSERT_TRUE(w.collisionWaterVsSpiderNet->canCollision);
    ASSERT_FALSE(w.collisionWaterVsFloor->isCollision || w.collisionWaterVsFloor->canCollision);
    Game::doJoystickJump(w, kPi / 2);
    EXPECT_NEAR(w.ballSensor->velocity().y, -742.5, 1e-9);
    EXPECT_FALSE(w.collisionWaterVsSpiderNet->canCollision) << "the jump ends the grace";
    EXPECT_EQ(std::count(f.bus.begin(), f.bus.end(), "webJump"), 1);
    EXPECT_TRUE(f.played("Jump02"));
}

// Where the liquid player sits across the web gives the aim angle (clamped beyond the
// ends) and its snapped launch direction; as ice the next step writes zeros.
TEST(Spiderweb, AimChannelFollowsThePlayerAcrossTheWeb) {
    struct Case {
        double share;  // of the web's width from its left end
        double snapped;
    } cases[] = {{-0.05, 45}, {0.1, 45}, {0.33, 75}, {0.5, 90}, {0.67, 105}, {0.9, 135}, {1.05, 135}};
    for (const auto& c : cases) {
        WebWorld f;
        f.floorBox(kWebX - 150, kWebY + 30, 300, 40);  // ground level with the trampoline on both sides
        f.floorBox(kWebX + kWebW + 150, kWebY + 30, 300, 40);
        auto& w = f.landed(kWebX + c.share * kWebW);
        const double cx = w.ballSensor->position().x;
        const double a = kPi * std::clamp(cx - kWebX, 0.0, kWebW) / kWebW;
        EXPECT_NEAR(TouchManager::touchAngle, a, 1e-9) << c.share << " at x " << cx;
        EXPECT_NEAR(TouchManager::touchIterAngle, c.snapped * kPi / 180, 1e-12) << c.share;
        EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 1) << c.share;
        toState(*w.termometr, TermometrState::ICE);
        f.frames(1);
        EXPECT_DOUBLE_EQ(TouchManager::touchAngle, 0) << c.share;
        EXPECT_DOUBLE_EQ(TouchManager::touchIterAngle, 0) << c.share;
        EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 0) << c.share;
        EXPECT_FALSE(w.trajectory()->visible()) << c.share;
    }
}

// In the schemes other than swipes a jump on the web is the web throw: the snapped launch
// angle of where the player stands, at full pull (k = 1), thrown against the pull (so up
// and to the left from the left end); "webJump" on the bus.
TEST(Spiderweb, AJumpOnTheWebInTheOtherSchemesIsTheWebThrow) {
    struct Case {
        double share;
        double degrees;
    } cases[] = {{0.1, 45}, {0.5, 90}, {0.9, 135}};
    for (const auto& c : cases) {
        WebWorld f;
        Options::joystickID = "buttons0";
        auto& w = f.landed(kWebX + c.share * kWebW);
        ASSERT_NEAR(TouchManager::touchIterAngle, c.degrees * kPi / 180, 1e-12) << c.share;
        engine::LogCapture log;
        Game::doJoystickJump(w, 0);
        Options::joystickID = "swipes";
        EXPECT_EQ(log.count("endBounceWeb"), 1u) << c.share;
        EXPECT_EQ(std::count(f.bus.begin(), f.bus.end(), "webJump"), 1) << c.share;
        const double a = c.degrees * kPi / 180, ic = Game::BALL_IMPULSE_JUMP_COEF;
        const auto v = w.ballSensor->velocity();
        EXPECT_NEAR(v.y, -ic * std::sin(a), 40) << c.share;  // from rest
        EXPECT_NEAR(v.x, -ic * std::cos(a), 40) << c.share;
        f.frames(12);
        EXPECT_LT(w.heroCenterPosition.y, kWebY - 60) << c.share << ": thrown off the web";
    }
}

// The throw's strength k = 0.3 + 0.7 x pull / 20, straight up from rest.
TEST(Spiderweb, WebThrowStrengthFollowsThePull) {
    for (double pull : {0.0, 10.0, 20.0}) {
        WebWorld f;
        auto& w = f.landed(500);
        for (const auto& b : w.ballBodyList) b->setVelocity({0, 0});
        w.ballSensor->setVelocity({0, 0});
        Game::endBounceWeb({&w}, pull, kPi / 2);
        const double k = 0.3 + 0.7 * pull / 20;
        EXPECT_NEAR(w.ballSensor->velocity().y, -k * Game::BALL_IMPULSE_JUMP_COEF, 1e-6) << pull;
        EXPECT_NEAR(w.ballSensor->velocity().x, 0, 1e-6) << pull;
    }
}

// Ice and big droplets and the level's dynamic objects pass through and tear the web;
// with regrowth on it is solid again 3 s later (nothing inside its end sensor).
TEST(Spiderweb, IceBigDropletsAndObjectsTearItAndItGrowsBackWhenAsked) {
    struct Case {
        const char* name;
        int state;
        bool big, object, regrow;
    } cases[] = {
        {"ice, no regrowth", TermometrState::ICE, false, false, false},
        {"ice", TermometrState::ICE, false, false, true},
        {"big water", TermometrState::WATER, true, false, true},
        {"object", TermometrState::WATER, false, true, true},
    };
    for (const auto& c : cases) {
        WebWorld f(c.regrow);
        std::shared_ptr<engine::physics::Body> box;
        if (c.object) {
            box = engine::physics::Body::make(engine::physics::BodyType::Dynamic, {500, 340});
            box->addShape(engine::physics::Polygon::box(40, 40));
            box->cbTypes().add(EnumCbType::DESTROY_WEB_TYPE);
            f.world.add(box);
            f.make(150, 560);  // a droplet elsewhere, for the frame calls
        } else {
            auto& w = f.make(500, 340);
            toState(*w.termometr, c.state);
            w.termometr->isBig = c.big;
        }
        ASSERT_TRUE(f.untilTrue([&] { return f.web->isDestroy(); }, 60)) << c.name;
        EXPECT_TRUE(f.played("Web Break")) << c.name;
        f.frames(60);
        const double fallen = c.object ? box->position().y : f.droplet->heroCenterPosition.y;
        EXPECT_GT(fallen, kWebY + kWebH) << c.name << ": it passed through";
        EXPECT_TRUE(f.sawState(Spiderweb::BREAK_ANIM)) << c.name;
        EXPECT_EQ(f.web->nowState, Spiderweb::NONE_ANIM) << c.name;
        EXPECT_EQ(f.web->body->world(), nullptr) << c.name;
        EXPECT_EQ(f.web->aroundEndSensor()->world() != nullptr, c.regrow) << c.name;
        f.frames(48 * 2 + 10);  // past 3 s from the tear
        EXPECT_EQ(f.web->isDestroy(), !c.regrow) << c.name;
        EXPECT_EQ(f.web->body->world() != nullptr, c.regrow) << c.name;
        EXPECT_EQ(f.web->aroundEndSensor()->world(), nullptr) << c.name;
        EXPECT_EQ(f.sawState(Spiderweb::RESTORE_ANIM), c.regrow) << c.name;
        if (c.regrow) {
            f.frames(60);
            EXPECT_EQ(f.web->nowState, Spiderweb::DEFAULT_ANIM) << c.name;
        }
        if (box) Options::removeBody(box.get());
    }
}

// Two droplets on one web: the second one's arrival plays no bounce (the web bounces for
// the first ball of all); an enemy droplet is judged by its own state: as water it stands
// beside the player, as ice it tears the web under both.
TEST(Spiderweb, TwoDropletsOnOneWebAndAnEnemyJudgedByItsOwnState) {
    for (int enemyState : {TermometrState::WATER, TermometrState::ICE}) {
        const bool ice = enemyState == TermometrState::ICE;
        WebWorld f;
        auto& w = f.landed(400);
        f.frames(48);  // the landing's bounce is over
        f.states = {f.web->nowState};
        auto enemy = AngryWaterBoy::make(600, 340);
        toState(*enemy->termometr, enemyState);
        for (int i = 0; i < 70; ++i) {
            f.frame();
            enemy->updateWaterBoy();
        }
        EXPECT_EQ(f.web->isDestroy(), ice) << ice;
        if (ice) {
            EXPECT_GT(enemy->ballSensor->position().y, kWebY + kWebH) << "the enemy passed through";
            EXPECT_GT(w.heroCenterPosition.y, kWebY + kWebH) << "the player fell with the web";
            EXPECT_TRUE(f.web->droplets().empty());
            EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 0);
            EXPECT_FALSE(w.trajectory()->visible());
        } else {
            EXPECT_LT(enemy->ballSensor->position().y, kWebY) << "the enemy stands on the web";
            EXPECT_LT(w.heroCenterPosition.y, kWebY);
            EXPECT_EQ(f.web->droplets().size(), 2u);
            EXPECT_FALSE(f.sawState(Spiderweb::JUMP_2_ANIM)) << "no bounce for the second droplet";
            EXPECT_TRUE(w.trajectory()->visible());
        }
        enemy->dispose();
    }
}

// The level's pause holds the regrowth delay (and the skeleton); after the resume the
// delay runs what was left of its 3 s.
TEST(Spiderweb, APauseHoldsTheRegrowth) {
    WebWorld f;
    auto& w = f.make(500, 340);
    toState(*w.termometr, TermometrState::ICE);
    ASSERT_TRUE(f.untilTrue([&] { return f.web->isDestroy(); }, 60));
    f.frames(48);  // 1 s of the 3 s; the droplet has fallen out of the web
    f.pauses.pause();
    f.frames(48 * 4);
    EXPECT_TRUE(f.web->isDestroy()) << "held by the pause";
    EXPECT_TRUE(f.web->regrowthPending());
    EXPECT_DOUBLE_EQ(f.web->skeleton()->playbackRate(), 0);
    f.pauses.resume();
    EXPECT_DOUBLE_EQ(f.web->skeleton()->playbackRate(), 1);
    f.frames(48 + 24);  // 1.5 s: not yet
    EXPECT_TRUE(f.web->isDestroy());
    f.frames(36);  // past the 2 s left
    EXPECT_FALSE(f.web->isDestroy());
    EXPECT_EQ(f.web->nowState, Spiderweb::RESTORE_ANIM);
}

// A droplet still inside the torn web when the regrowth delay ends holds it back until
// its last ball leaves the end sensor.
TEST(Spiderweb, RegrowthWaitsForTheLastBallToLeaveTheEndSensor) {
    WebWorld f;
    auto ledge = f.floorBox(500, kWebY + 45, 200, 10);  // a ledge inside the web, below its top
    auto& w = f.make(500, 340);
    toState(*w.termometr, TermometrState::ICE);
    ASSERT_TRUE(f.untilTrue([&] { return f.web->isDestroy(); }, 60));
    f.frames(48 * 3 + 10);
    EXPECT_GT(f.web->bodyAroundEndQuantity(), 0);
    EXPECT_FALSE(f.web->canUnDestroy());
    EXPECT_TRUE(f.web->needUnDestroy());
    EXPECT_TRUE(f.web->isDestroy());
    Options::removeBody(ledge.get());  // the droplet drops out of the web
    ASSERT_TRUE(f.untilTrue([&] { return !f.web->isDestroy(); }, 60));
    EXPECT_EQ(f.web->bodyAroundEndQuantity(), 0);
    EXPECT_FALSE(f.web->needUnDestroy());
    EXPECT_EQ(f.web->nowState, Spiderweb::RESTORE_ANIM);
    f.frames(2);
    EXPECT_EQ(f.web->body->world(), Options::space);
}

// A cloud rising through the web looks divided while it passes, is caught once its balls
// are inside the around sensor (state changes held back) and is let go 0.1 s after its
// last trampoline contact, with what was held back applied. (Its fast balls were held
// under the trampoline by the engine's sweep until an ignored pair stopped being swept.)
TEST(Spiderweb, AGasCloudRisingThroughIsCaughtAndReleased) {
    WebWorld f;
    auto& w = f.make(500, 560);
    toState(*w.termometr, TermometrState::GAS);
    bool divided = false, caught = false;
    engine::LogCapture log;
    ASSERT_TRUE(f.untilTrue(
        [&] {
            divided = divided || w.isInWeb;
            caught = caught || w.termometr->inSpiderNet;
            return w.heroCenterPosition.y < kWebY - 80;
        },
        400));
    EXPECT_TRUE(divided);
    EXPECT_TRUE(caught);
    f.frames(8);
    EXPECT_FALSE(w.isInWeb);
    EXPECT_FALSE(w.termometr->inSpiderNet);
    EXPECT_EQ(log.count("[Web] updateChange"), 1u);
    EXPECT_FALSE(f.web->isDestroy());
    EXPECT_EQ(f.web->pendingReleases(), 0u);
}

// A cloud caught in the web when an object tears it: its contacts end with the bodies'
// removal, and 0.1 s later it is let go and the state held back meanwhile is applied.
TEST(Spiderweb, ACaughtCloudIsLetGoWhenTheWebTears) {
    WebWorld f;
    auto& w = f.make(500, 560);
    toState(*w.termometr, TermometrState::GAS);
    ASSERT_TRUE(f.untilTrue([&] { return w.termometr->inSpiderNet; }, 400));
    for (int i = 0; i < 12; ++i) w.termometr->removeTick();  // cooled down to ice meanwhile
    EXPECT_TRUE(w.termometr->isGas()) << "held back while caught";
    auto box = engine::physics::Body::make(engine::physics::BodyType::Dynamic, {kWebX + 40, kWebY + 30});
    box->addShape(engine::physics::Polygon::box(20, 20));
    box->cbTypes().add(EnumCbType::DESTROY_WEB_TYPE);
    f.world.add(box);
    engine::LogCapture log;
    ASSERT_TRUE(f.untilTrue([&] { return f.web->isDestroy(); }, 5));
    f.frames(1);
    EXPECT_EQ(f.web->bodyQuantity(w.thisQuantity()), 0);
    EXPECT_TRUE(w.termometr->inSpiderNet) << "the release waits 0.1 s";
    f.frames(6);
    EXPECT_FALSE(w.termometr->inSpiderNet);
    EXPECT_EQ(log.count("[Web] updateChange"), 1u);
    EXPECT_FALSE(w.termometr->isGas()) << "the held-back state is applied";
    Options::removeBody(box.get());
}

// Disposal takes the bodies out while the listeners still hear them (the marks and the
// aim values go back) and cancels the releases those ends start: none outlives the web.
TEST(Spiderweb, DisposalLeavesNoMarkAndNoReleaseBehind) {
    WebWorld f;
    auto& w = f.landed(500);
    ASSERT_GT(f.webJumpMarks(), 0);
    ASSERT_DOUBLE_EQ(TouchManager::deltaWebY, 1);
    f.frames(48);  // the landing's bounce is over
    ASSERT_EQ(f.web->nowState, Spiderweb::DEFAULT_ANIM);
    engine::LogCapture log;
    const std::size_t listeners = f.world.listenerCount();
    f.web->dispose();
    EXPECT_EQ(f.web->nowState, Spiderweb::DEFAULT_ANIM) << "the ends of the disposal bounce nothing";
    EXPECT_EQ(listeners - f.world.listenerCount(), 9u);  // the web's own; the end sensor's were not in
    EXPECT_EQ(f.webJumpMarks(), 0);
    EXPECT_DOUBLE_EQ(TouchManager::deltaWebY, 0);
    EXPECT_EQ(f.web->pendingReleases(), 0u);
    EXPECT_FALSE(engine::tween::TweenManager::shared().isTweening(static_cast<const void*>(f.web.get())));
    f.web->dispose();  // a second call does nothing
    f.frames(48);
    EXPECT_FALSE(log.contains("[Web]"));
    EXPECT_GT(w.heroCenterPosition.y, kWebY + kWebH) << "the droplet fell through";
}

// A web torn with its regrowth pending and a droplet inside its end sensor, disposed and
// freed: none of its listeners or delays calls into it any more, not when the droplet
// leaves and not when the 3 s are over.
TEST(Spiderweb, ATornWebDisposedWithItsRegrowthPendingCallsNothingMore) {
    WebWorld f;
    auto ledge = f.floorBox(500, kWebY + 45, 200, 10);  // a ledge inside the web, below its top
    auto& w = f.make(500, 340);
    toState(*w.termometr, TermometrState::ICE);
    ASSERT_TRUE(f.untilTrue([&] { return f.web->isDestroy(); }, 60));
    f.frames(10);
    ASSERT_TRUE(f.web->regrowthPending());
    ASSERT_GT(f.web->bodyAroundEndQuantity(), 0);
    const std::size_t listeners = f.world.listenerCount();
    engine::LogCapture log;
    f.web->dispose();
    EXPECT_EQ(listeners - f.world.listenerCount(), 11u);  // with the end sensor's two
    std::weak_ptr<Spiderweb> gone = f.web;
    f.web.reset();
    ASSERT_TRUE(gone.expired());
    Options::removeBody(ledge.get());  // the droplet drops through where the end sensor was
    for (int i = 0; i < 48 * 4; ++i) f.ObjectWorld::frame();
    EXPECT_GT(w.heroCenterPosition.y, kWebY + kWebH);
    EXPECT_FALSE(log.contains("[Web]"));
}

}  // namespace
}  // namespace tristate
