/*
 * Checks the Options helpers that take physics and display objects out of play, and those that
 * place or refresh pictures. The physics half builds a small world with a ball resting on a floor,
 * points Options::space at it, removes something and then checks world, compound, listeners and
 * tweens for leftovers. The display half does the same with a layer, the framework's juggler and
 * the shared TweenManager. After a removal the tests usually advance the clocks once more, since a
 * forgotten tween, listener or clock entry only shows when time moves on. Options::space and the
 * tween manager are static state, so the fixtures reset what they use after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Quad.h"
#include "engine/display/Tween.h"
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/tween/TweenManager.h"

namespace tristate {
namespace {

namespace ph = engine::physics;
namespace dp = engine::display;
using engine::tween::TweenManager;

// Length of one world step in seconds; the ten steps of SetUp cover about 0.21 s.
constexpr double kStep = 1.0 / 48;

// Holds just the two members that applyVelocityToWaterBoy needs, so the helper can be tested
// without a real droplet.
struct TestDroplet {
    std::vector<std::shared_ptr<ph::Body>> ballBodyList;
    std::shared_ptr<ph::Body> ballSensor;
};

// A ball resting on a floor inside a compound, with an end listener on their contact.
class ReleaseTest : public ::testing::Test {
protected:
    // Positive y points down: gravity pulls towards growing y, so the floor's top lies at 0 and
    // the ball starts above it at -6.
    ph::World world{{0, 1300}};
    ph::CbType ballType = ph::CbType::create();
    std::shared_ptr<ph::Body> floor = ph::Body::make(ph::BodyType::Static);
    // With the radius of 5 set in SetUp the ball hangs 1 unit above the floor, so it lands within
    // the first steps.
    std::shared_ptr<ph::Body> ball = ph::Body::make(ph::BodyType::Dynamic, {0, -6});
    std::shared_ptr<ph::Compound> compound = ph::Compound::make();
    std::shared_ptr<ph::InteractionListener> endListener;
    int ends = 0;

    void SetUp() override {
        floor->addShape(ph::Polygon::rect(-100, 0, 200, 20));
        ball->addShape(ph::Circle::make(5));
        ball->cbTypes().add(ballType);
        // These two entries are what the tests count later: 2 while the ball is untouched, none
        // once it has been removed.
        ball->userData().set("graphic", std::string("ball"));
        ball->userData().set("id", 7);
        world.add(floor);
        compound->addBody(ball);
        world.add(compound);
        endListener = ph::InteractionListener::make(ph::CbEvent::End, ph::InteractionType::Collision, {ballType},
                                                    {ph::CbType::ANY_BODY}, [this](const auto&) { ++ends; });
        world.addListener(endListener);
        // The steps bring the ball to rest on the floor. Without a standing contact, removing the
        // ball would end nothing and the end listener would stay silent.
        for (int i = 0; i < 10; ++i) world.step(kStep);
        Options::space = &world;
    }
    void TearDown() override {
        // The world is a member of the fixture and goes away with it, so the static pointer is
        // cleared first. Joint adapters and tweens are static too and would otherwise reach into
        // the next test.
        Options::space = nullptr;
        Options::resetJointTweenTargets();
        TweenManager::resetStatics();
    }

    // Compares addresses only. The list includes bodies that sit in a compound, which is why the
    // fixture's ball is found through it.
    static bool inWorld(const ph::World& w, const ph::Body* b) {
        for (const auto& x : w.bodies())
            if (x.get() == b) return true;
        return false;
    }
    // A compound of `bodies` small balls away from the fixture's floor.
    std::shared_ptr<ph::Compound> compoundOf(int bodies) {
        auto c = ph::Compound::make();
        for (int i = 0; i < bodies; ++i) {
            // The balls stand at x = 300, 330, 360 and so on. With radius 5 neighbours do not
            // touch, and the floor ends at x = 100, so they raise no contact with the fixture's
            // objects.
            auto b = ph::Body::make(ph::BodyType::Dynamic, {300.0 + 30 * i, 0});
            b->addShape(ph::Circle::make(5));
            c->addBody(b);
        }
        return c;
    }
};

TEST_F(ReleaseTest, RemovedBodyLeavesWorldAndCompoundBare) {
    // Makes sure the contact still stands, so that the single end counted below comes from the
    // removal.
    ASSERT_EQ(ends, 0);
    Options::removeBody(ball.get());
    EXPECT_EQ(ends, 1);  // reported before the call returns
    // The fixture's own pointer keeps the ball alive after the world and the compound have let it
    // go, so its bare state can still be read.
    EXPECT_FALSE(inWorld(world, ball.get()));
    EXPECT_EQ(ball->world(), nullptr);
    EXPECT_EQ(ball->compound(), nullptr);
    EXPECT_TRUE(compound->bodies().empty());
    EXPECT_TRUE(ball->shapes().empty());
    EXPECT_TRUE(ball->cbTypes().empty());
    EXPECT_TRUE(ball->userData().empty());
    world.step(kStep);  // the world steps on without it
    // Still 1: the step after the removal must not report the same contact as ended a second time.
    EXPECT_EQ(ends, 1);
}

TEST_F(ReleaseTest, NullArgumentsAndNoWorldChangeNothing) {
    auto pivot = ph::PivotJoint::make(floor, ball, {0, 0}, {0, 0});
    world.add(pivot);
    std::vector<std::shared_ptr<ph::Body>> bodies{ball};
    std::vector<std::shared_ptr<ph::Compound>> compounds{compound};
    std::vector<std::shared_ptr<ph::InteractionListener>> listeners{endListener};
    // Each helper gets valid, filled arguments here, so the missing world is the only reason for
    // it to do nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"removeBody", [&] { Options::removeBody(ball.get()); }},
        {"removeBodyList", [&] { Options::removeBodyList(&bodies); }},
        {"removeCompound", [&] { Options::removeCompound(compound.get()); }},
        {"removeCompoundList", [&] { Options::removeCompoundList(&compounds); }},
        {"removePivotJoint", [&] { Options::removePivotJoint(pivot.get()); }},
        {"removeListeners", [&] { Options::removeListeners(&listeners); }},
    };
    Options::space = nullptr;
    for (const auto& [name, call] : calls) {
        // The checks after each call cover what the helpers could have touched: world, compound,
        // shapes, user data, joint ends, and the caller's lists, which must keep their single
        // entry and not be emptied.
        call();
        SCOPED_TRACE(name);
        EXPECT_TRUE(inWorld(world, ball.get()));
        EXPECT_EQ(ball->compound(), compound.get());
        EXPECT_EQ(ball->shapes().size(), 1u);
        EXPECT_EQ(ball->userData().size(), 2u);
        EXPECT_EQ(pivot->body1(), floor.get());
        EXPECT_EQ(pivot->world(), &world);
        EXPECT_EQ(bodies.size(), 1u);
        EXPECT_EQ(compounds.size(), 1u);
        EXPECT_EQ(listeners.size(), 1u);
        EXPECT_EQ(world.listenerCount(), 1u);
    }
    // Null while a world exists.
    Options::space = &world;
    Options::removeBody(nullptr);
    Options::removeBodyList(nullptr);
    Options::removeCompound(nullptr);
    Options::removeCompoundList(nullptr);
    Options::removePivotJoint(nullptr);
    Options::removeDistanceJoint(nullptr);
    Options::removeLineJoint(nullptr);
    Options::removeWeldJoint(nullptr);
    // The casts pick the overload, as a bare nullptr would fit both list types. The call with a
    // TrackEventType after them is the variant for skeleton states.
    Options::removeListeners(static_cast<std::vector<std::shared_ptr<ph::InteractionListener>>*>(nullptr));
    Options::removeListeners(static_cast<std::vector<std::shared_ptr<ph::PreListener>>*>(nullptr));
    Options::removeListeners(nullptr, engine::skeleton::TrackEventType::End);
    Options::removeImage(nullptr, true);
    Options::removeFrameClip(nullptr, true);
    Options::removeSkeleton(static_cast<engine::display::DisplayObject*>(nullptr));
    Options::updateTextureFromBitmapData(nullptr, nullptr);
    Options::Vector offset;
    Options::applyTransform(nullptr, 10, 10, offset, {}, 1, 1, nullptr);
    // A bare nullptr has no droplet type to work with, so the cast supplies one.
    Options::applyVelocityToWaterBoy(static_cast<TestDroplet*>(nullptr), {1, 1});
    EXPECT_TRUE(inWorld(world, ball.get()));
    EXPECT_EQ(offset.x, 0);  // a placement without pictures changes no offset
}

TEST_F(ReleaseTest, BodyAndCompoundListsAreEmptiedAfterTheirBodiesLeave) {
    auto a = compoundOf(2), b = compoundOf(3);
    world.add(a);
    world.add(b);
    // Copies, taken now because both compounds are empty after the call. They also keep the bodies
    // alive for the checks.
    const auto aBodies = a->bodies(), bBodies = b->bodies();
    std::vector<std::shared_ptr<ph::Compound>> compounds{a, b};
    Options::removeCompoundList(&compounds);
    EXPECT_TRUE(compounds.empty());
    EXPECT_TRUE(a->bodies().empty() && b->bodies().empty());
    for (const auto& body : aBodies) EXPECT_FALSE(inWorld(world, body.get()));
    for (const auto& body : bBodies) EXPECT_TRUE(body->shapes().empty());

    // A list of the compound's own bodies: walking it while bodies leave the compound.
    std::vector<std::shared_ptr<ph::Body>> list = compound->bodies();
    Options::removeBodyList(&list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(inWorld(world, ball.get()));
    // The five balls of the two compounds and the fixture's ball are gone. The floor was in none
    // of the lists and stays.
    EXPECT_EQ(world.bodies().size(), 1u);  // only the floor
}

TEST_F(ReleaseTest, CompoundRemovalTakesItsParentChainChildrenAndJoints) {
    // grand > parent > {self > child}; self also holds a joint between two of its bodies.
    auto grand = compoundOf(1), parent = compoundOf(1), self = compoundOf(2), child = compoundOf(1);
    // The minimum and maximum of 30 match the distance at which compoundOf places two neighbouring
    // balls, so the joint starts out satisfied.
    auto joint = ph::DistanceJoint::make(self->bodies()[0], self->bodies()[1], {}, {}, 30, 30);
    self->addJoint(joint);
    self->addCompound(child);
    parent->addCompound(self);
    grand->addCompound(parent);
    // Only the outermost compound is added; the assertion on the joint below shows that the whole
    // tree comes into the world with it.
    world.add(grand);
    std::vector<ph::Body*> all;
    for (const auto& c : {grand, parent, self, child})
        for (const auto& body : c->bodies()) all.push_back(body.get());
    ASSERT_EQ(joint->world(), &world);

    // Called on a compound in the middle of the chain, yet the effect goes both ways: up through
    // parent and grand, and down to child and the joint. All 1 + 1 + 2 + 1 = 5 bodies leave, not
    // just the two of self.
    Options::removeCompound(self.get());
    for (ph::Body* body : all) {
        EXPECT_FALSE(inWorld(world, body));
        EXPECT_TRUE(body->shapes().empty());
    }
    EXPECT_TRUE(self->compounds().empty());
    EXPECT_TRUE(self->joints().empty());
    EXPECT_TRUE(parent->compounds().empty() && grand->compounds().empty());
    EXPECT_EQ(self->parent(), nullptr);
    EXPECT_EQ(self->world(), nullptr);
    EXPECT_EQ(joint->world(), nullptr);
    EXPECT_EQ(world.joints().size(), 0u);
    EXPECT_EQ(world.bodies().size(), 2u);  // the floor and the fixture's ball
}

TEST_F(ReleaseTest, JointRemovalClearsBodiesCompoundWorldAndTweens) {
    auto other = ph::Body::make(ph::BodyType::Dynamic, {0, -30});
    other->addShape(ph::Circle::make(5));
    compound->addBody(other);
    struct Case {
        const char* name;
        // A function, so that each case builds a fresh joint inside the loop and no two of them
        // hold the same bodies at once.
        std::function<std::shared_ptr<ph::Joint>()> make;
        std::function<void(ph::Joint*)> remove;
    };
    const std::vector<Case> cases{
        {"pivot",
         [&] {
             return ph::PivotJoint::make(ball, other, {0, -10}, {0, 10});
         },
         [](ph::Joint* j) { Options::removePivotJoint(static_cast<ph::PivotJoint*>(j)); }},
        {"distance", [&] { return ph::DistanceJoint::make(ball, other, {}, {}, 24, 24); },
         [](ph::Joint* j) { Options::removeDistanceJoint(static_cast<ph::DistanceJoint*>(j)); }},
        {"line",
         [&] {
             return ph::LineJoint::make(ball, other, {}, {}, {0, 1}, -16.5, 5.5);
         },
         [](ph::Joint* j) { Options::removeLineJoint(static_cast<ph::LineJoint*>(j)); }},
        {"weld",
         [&] {
             return ph::WeldJoint::make(ball, other, {}, {0, 24});
         },
         [](ph::Joint* j) { Options::removeWeldJoint(static_cast<ph::WeldJoint*>(j)); }},
    };
    auto& tweens = TweenManager::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto joint = c.make();
        joint->setStiff(false);
        compound->addJoint(joint);
        ASSERT_EQ(joint->world(), &world);
        auto& target = Options::jointTweenTarget(joint);
        // The tween runs 0.4 s towards frequency 5.5 and is stopped by the removal after 0.1 s, so
        // the joint is left part of the way there.
        tweens.to(target, 0.4, {.to = {{"frequency", 5.5}, {"damping", 0.3}}});
        engine::tween::PropertyTarget* anchor = nullptr;
        // Only the pivot case also tweens an anchor. It then has two tweens running, through two
        // adapters, and its removal has to end both.
        if (auto pivot = std::dynamic_pointer_cast<ph::PivotJoint>(joint)) {
            anchor = &Options::anchorTweenTarget(pivot, 1);
            tweens.to(*anchor, 0.3, {.to = {{"x", 12}}});
        }
        tweens.advance(0.1);
        // Kept for the last check of the loop: a tween that survived the removal would reach its
        // end value in the further second and change this number.
        const double frequency = joint->frequency();
        EXPECT_NE(frequency, 10.0);  // the tween moves the joint

        c.remove(joint.get());
        EXPECT_EQ(joint->body1(), nullptr);
        EXPECT_EQ(joint->body2(), nullptr);
        EXPECT_EQ(joint->compound(), nullptr);
        EXPECT_EQ(joint->world(), nullptr);
        EXPECT_TRUE(compound->joints().empty());
        // This also sets up the next case, which expects to start in a world without joints.
        EXPECT_TRUE(world.joints().empty());
        EXPECT_EQ(tweens.count(), 0u);
        tweens.advance(1);
        EXPECT_EQ(joint->frequency(), frequency);
    }
    // The bodies stay: removing a joint touches nothing else.
    EXPECT_TRUE(inWorld(world, ball.get()) && inWorld(world, other.get()));
    world.step(kStep);
}

TEST_F(ReleaseTest, AnchorTweenMovesThePivotAnchorUntilTheJointGoes) {
    auto pivot = ph::PivotJoint::make(floor, ball, {0, 0}, {0, 0});
    world.add(pivot);
    auto& anchor = Options::anchorTweenTarget(pivot, 2);
    EXPECT_EQ(&anchor, &Options::anchorTweenTarget(pivot, 2));  // one adapter per anchor
    TweenManager::shared().to(anchor, 1, {.to = {{"x", 10}, {"y", -4}}, .ease = engine::tween::Ease::Linear});
    // The tween lasts 1 s and is advanced by exactly 1 s, so the anchor has to stand at its end
    // values of 10 and -4. The first anchor stays at 0, which shows that the index 2 chooses the
    // second one.
    TweenManager::shared().advance(1);
    EXPECT_DOUBLE_EQ(pivot->anchor2().x, 10);
    EXPECT_DOUBLE_EQ(pivot->anchor2().y, -4);
    EXPECT_DOUBLE_EQ(pivot->anchor1().x, 0);
    // A joint released without the helper: its adapter writes nothing.
    std::weak_ptr<ph::PivotJoint> weak = pivot;
    // Fetched while the joint still lives, to be used after it is gone.
    auto& target = Options::jointTweenTarget(pivot);
    world.clear();
    // The world has just let go of the joint and this drops the test's own pointer. The weak
    // pointer then has to be expired, so neither adapter may own the joint; setProperty answers
    // false instead of writing.
    pivot.reset();
    ASSERT_TRUE(weak.expired());
    EXPECT_FALSE(target.setProperty("frequency", 3));
}

TEST_F(ReleaseTest, RemovedListenersAreNoLongerCalled) {
    int begins = 0;
    auto begin = ph::InteractionListener::make(ph::CbEvent::Begin, ph::InteractionType::Collision, {ballType},
                                               {ph::CbType::ANY_BODY}, [&](const auto&) { ++begins; });
    world.addListener(begin);
    // One listener for each event, so a bounce would be noticed on leaving the floor as well as on
    // coming back.
    std::vector<std::shared_ptr<ph::InteractionListener>> listeners{endListener, begin};
    Options::removeListeners(&listeners);
    EXPECT_TRUE(listeners.empty());
    EXPECT_EQ(world.listenerCount(), 0u);
    // Bounce the ball off the floor and away: neither begin nor end is heard.
    ball->setVelocity({0, -400});
    // At 400 up against gravity of 1300 the ball is back after about 0.62 s. The 60 steps cover
    // 1.25 s, so it leaves the floor and lands again, and both listeners would have had something
    // to report.
    for (int i = 0; i < 60; ++i) world.step(kStep);
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(ends, 0);
}

TEST_F(ReleaseTest, DropletVelocityGoesToEveryBallAndTheSensor) {
    auto balls = compoundOf(3);
    TestDroplet droplet{balls->bodies(), ph::Body::make(ph::BodyType::Dynamic)};
    Options::applyVelocityToWaterBoy(&droplet, {25, -40});
    // Added to the list only after the call. Added earlier, the sensor would get its velocity as
    // one of the balls, and the loop would not show that the helper reaches it separately.
    droplet.ballBodyList.push_back(droplet.ballSensor);
    for (const auto& body : droplet.ballBodyList) {
        EXPECT_DOUBLE_EQ(body->velocity().x, 25);
        EXPECT_DOUBLE_EQ(body->velocity().y, -40);
    }
}

// ---- display ---------------------------------------------------------------------

// An animatable display object standing in for a skeleton's display wrapper.
class ClockedSprite : public dp::Sprite, public dp::Animatable {
public:
    // Sums the seconds received, so a test can tell whether a clock still reached the object after
    // its removal.
    void advanceTime(double seconds) override { time += seconds; }
    double time = 0;
};

class DisplayReleaseTest : public ::testing::Test {
protected:
    dp::Framework framework{[] { return std::make_shared<dp::Sprite>(); }, 100, 100};
    std::shared_ptr<dp::Sprite> layer = std::make_shared<dp::Sprite>();
    // 10 wide and 20 high. The scales and pivots expected in the placement test come from this
    // size.
    dp::TexturePtr texture = dp::Texture::fromColor(10, 20, 0xFFFF0000);
    void SetUp() override { framework.start(); }
    void TearDown() override { TweenManager::resetStatics(); }
};

TEST_F(DisplayReleaseTest, PicturesAndClipsLeaveParentAndClock) {
    // The removal has to be the same with and without dispose; only isDisposed may follow the
    // flag.
    for (bool dispose : {false, true}) {
        auto image = std::make_shared<dp::Image>(texture);
        layer->addChild(image);
        Options::removeImage(image.get(), dispose);
        EXPECT_EQ(image->parent(), nullptr);
        EXPECT_EQ(layer->numChildren(), 0);
        EXPECT_EQ(image->isDisposed(), dispose);

        // Three frames at 10 per second last 0.1 s each, so 0.15 s ends in frame 1 and the clip
        // would complete at 0.3 s.
        auto clip = std::make_shared<dp::MovieClip>(std::vector<dp::TexturePtr>{texture, texture, texture}, 10);
        int completes = 0;
        clip->addEventListener(dp::events::kComplete, [&](dp::Event&) { ++completes; });
        layer->addChild(clip);
        framework.juggler().add(clip);
        framework.advanceTime(0.15);
        ASSERT_EQ(clip->currentFrame(), 1);
        Options::removeFrameClip(clip.get(), dispose);
        EXPECT_FALSE(framework.juggler().contains(clip.get()));
        EXPECT_FALSE(clip->hasEventListener(dp::events::kComplete));
        EXPECT_EQ(clip->currentFrame(), 0);
        EXPECT_FALSE(clip->isPlaying());
        EXPECT_EQ(clip->parent(), nullptr);
        EXPECT_EQ(clip->isDisposed(), dispose);
        // Long enough to pass the clip's end if it were still on the clock, so a count of 0 shows
        // it no longer runs or reports.
        framework.advanceTime(1);
        EXPECT_EQ(completes, 0);
    }
}

TEST_F(DisplayReleaseTest, SkeletonLeavesClockTweensTracksAndListeners) {
    auto read = engine::skeleton::SkeletonJson(nullptr).readText(
        R"({"bones": [{"name": "root"}], "animations": {"idle": {}, "walk": {}}})", "release");
    ASSERT_TRUE(read.ok()) << read.error;
    engine::skeleton::SkeletonAnimation animation(read.data);
    auto& state = animation.state();
    std::vector<std::string> heard;
    using engine::skeleton::TrackEventType;
    for (TrackEventType type : {TrackEventType::Start, TrackEventType::End, TrackEventType::Complete})
        state.addListener(type, [&heard](auto& entry, const auto*) { heard.push_back(entry.name()); });
    // What this start reports is not of interest; heard is cleared again before the removal.
    state.setAnimation(0, "idle", true);
    state.update(0);

    auto view = std::make_shared<ClockedSprite>();
    layer->addChild(view);
    framework.juggler().add(view);
    // The view now hangs on several things at once: the juggler as an animated object, the
    // juggler's tween on x, a delayed call keyed by its address in the other tween manager, and a
    // touch listener. The removal has to undo all of them.
    auto tween = dp::Tween::create(view, 1);
    tween->animate("x", 100);
    framework.juggler().add(tween);
    TweenManager::shared().delayedCall(view.get(), 0.5, [&] { heard.push_back("delayed"); });
    view->addEventListener("touch", [](dp::Event&) {});
    // One step of 0.1 s moves x and sets the view's time to 0.1, the values that must not change
    // afterwards.
    framework.advanceTime(0.1);
    const float x = view->x();

    heard.clear();
    Options::removeSkeleton(view.get(), &state);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_TRUE(view->isDisposed());
    EXPECT_FALSE(framework.juggler().contains(view.get()));
    EXPECT_FALSE(framework.juggler().containsTweens(view.get()));
    EXPECT_FALSE(view->hasEventListener("touch"));
    framework.advanceTime(1);
    // The delayed call belongs to this manager, so it is advanced separately. Its 0.5 s would be
    // over by now and "delayed" would appear in heard.
    TweenManager::shared().advance(1);
    EXPECT_EQ(view->x(), x);
    EXPECT_EQ(view->time, 0.1);
    // Only the end of the cleared track was heard; new tracks reach no old listener.
    state.setAnimation(0, "walk", false);
    // A new track is started and advanced by a second, so a listener still on the state would add
    // "walk" to the list.
    state.update(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"idle"}));
}

TEST_F(DisplayReleaseTest, TextureIsRefreshedFromABitmapOfItsSize) {
    auto target = dp::Texture::fromColor(2, 2, 0x00000000);
    dp::Bitmap bitmap(2, 2);
    bitmap.setPixel32(0, 0, 0xFFFF0000);
    // White at alpha 128. In the texture the colour is multiplied by the alpha, 255 x 128 / 255 =
    // 128, so all four bytes come out as 128.
    bitmap.setPixel32(1, 1, 0x80FFFFFF);
    const auto version = target->root()->version();
    Options::updateTextureFromBitmapData(target.get(), &bitmap);
    const auto& px = target->root()->pixels();
    EXPECT_GT(target->root()->version(), version);
    // The bitmap takes its colours with alpha first, while the texture bytes run red, green, blue,
    // alpha. Pixel (1, 1) of a picture 2 wide is number 3 and so starts at byte 12.
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{px[4], px[7]}), (std::vector<int>{0, 0}));
    EXPECT_EQ((std::vector<int>{px[12], px[15]}), (std::vector<int>{128, 128}));  // premultiplied

    // Another size is refused; a released texture is left alone.
    engine::LogCapture log;
    dp::Bitmap other(3, 2);
    const auto before = target->root()->version();
    Options::updateTextureFromBitmapData(target.get(), &other);
    // The version rises with an accepted update, so an equal number shows that the 3 x 2 bitmap
    // left the texture as it was.
    EXPECT_EQ(target->root()->version(), before);
    EXPECT_TRUE(log.contains("does not fit"));
    target->dispose();
    Options::updateTextureFromBitmapData(target.get(), &bitmap);
}

TEST_F(DisplayReleaseTest, ApplyTransformPlacesPictureAndAnimation) {
    struct Case {
        const char* name;
        Options::Matrix matrix;
        double scale;  // given scaleX = scaleY (0: keep the resized scale)
        float x, y, scaleX, scaleY;
    };
    // A 10 x 20 picture on a 40 x 20 object at (100, 50) without offset.
    const std::vector<Case> cases{
        {"plain, keep resize", {1, 0, 0, 1, 100, 50}, 0, 120, 60, 4, 1},
        {"given scale", {1, 0, 0, 1, 100, 50}, 0.5, 120, 60, 0.5, 0.5},
        {"mirrored x", {-1, 0, 0, 1, 100, 50}, 0, 80, 60, -4, 1},
        {"mirrored y", {1, 0, 0, -1, 100, 50}, 0, 120, 40, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = std::make_shared<dp::Image>(texture);
        Options::Vector offset;
        // Width 40 over 10 gives scale 4 and height 20 over 20 gives 1. The middle of the object
        // is (20, 10), which the matrix moves to (120, 60); mirrored in x it is 100 - 20 = 80. A
        // given scale of 0.5 replaces both resize factors but leaves the position.
        Options::applyTransform(image.get(), 40, 20, offset, c.matrix, c.scale, c.scale);
        // The pivot is half the texture's own 10 x 20 and not half the object's size.
        EXPECT_FLOAT_EQ(image->pivotX(), 5);
        EXPECT_FLOAT_EQ(image->pivotY(), 10);
        EXPECT_FLOAT_EQ(image->x(), c.x);
        EXPECT_FLOAT_EQ(image->y(), c.y);
        EXPECT_FLOAT_EQ(image->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(image->scaleY(), c.scaleY);
        // A mirrored matrix has to appear as a negative scale and not as a turn.
        EXPECT_FLOAT_EQ(image->rotation(), 0);
    }
    // Rotated: c = -sin r, d = cos r gives rotation r on both.
    const double r = 0.3;
    const Options::Matrix turned{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    auto image = std::make_shared<dp::Image>(texture);
    Options::Vector offset;
    Options::applyTransform(image.get(), 40, 20, offset, turned, 0, 0);
    EXPECT_NEAR(image->rotation(), r, 1e-6);
    EXPECT_NE(offset.x, 0);  // the offset is corner-corrected in place

    // An animation with a picture covers the picture's placed size: scale 0.5 x (40 / 10, 20 / 20).
    auto anim = std::make_shared<dp::Sprite>();
    auto picture = std::make_shared<dp::Image>(texture);
    Options::Vector animOffset;
    Options::applyTransform(picture.get(), 40, 20, animOffset, {-1, 0, 0, 1, 100, 50}, 0.5, 0.5, anim.get());
    // The animation goes where the mirrored picture would have gone, 100 - 20 = 80, and the
    // mirroring also turns its x scale negative: -0.5 x 4 = -2.
    EXPECT_FLOAT_EQ(anim->x(), 80);
    EXPECT_FLOAT_EQ(anim->y(), 60);
    EXPECT_FLOAT_EQ(anim->scaleX(), -2);
    EXPECT_FLOAT_EQ(anim->scaleY(), 0.5);
    EXPECT_FLOAT_EQ(picture->scaleX(), 1);  // the picture itself is not placed
    // Alone with scale 0 it keeps its current scale.
    auto alone = std::make_shared<dp::Sprite>();
    alone->setScale(0.25f);
    Options::Vector aloneOffset;
    // Without a picture there is no texture size to derive a scale from. The position is still
    // worked out: half of the object's width of 40 gives x = 20.
    Options::applyTransform(nullptr, 40, 20, aloneOffset, {1, 0, 0, 1, 0, 0}, 0, 0, alone.get());
    EXPECT_FLOAT_EQ(alone->scaleX(), 0.25f);
    EXPECT_FLOAT_EQ(alone->x(), 20);
}

// A skeleton of the display list is released with its own animation state.
TEST_F(DisplayReleaseTest, SkeletonDisplayReleasesItsOwnState) {
    auto read = engine::skeleton::SkeletonJson(nullptr).readText(R"({"bones": [{"name": "root"}], "animations": {"idle": {}}})",
                                                                 "release");
    ASSERT_TRUE(read.ok()) << read.error;
    auto sk = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(read.data, nullptr);
    layer->addChild(sk);
    framework.juggler().add(sk);
    sk->state().setAnimation(0, "idle", true);
    // No state is passed here, unlike in the earlier skeleton test, so the helper has to clear the
    // track through the display object's own state.
    Options::removeSkeleton(sk.get());
    EXPECT_EQ(sk->state().getCurrent(0), nullptr);
    EXPECT_EQ(sk->parent(), nullptr);
    EXPECT_FALSE(framework.juggler().contains(sk.get()));
    // The cast picks this overload, whose null case is separate from that of the plain display
    // object.
    Options::removeSkeleton(static_cast<engine::skeletondisplay::SkeletonDisplay*>(nullptr));
}

}  // namespace
}  // namespace tristate
