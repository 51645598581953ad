#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine::skeleton {
namespace {

using test::FakeAtlas;

class AnimationStateTest : public ::testing::Test {
protected:
    FakeAtlas atlas;
    std::shared_ptr<SkeletonData> data = test::readFixture(atlas);
    std::shared_ptr<AnimationStateData> mixes = std::make_shared<AnimationStateData>(data);

    // Records every notification as "kind:animation@trackTime".
    std::vector<std::string> log;
    void record(AnimationState& state) {
        auto add = [&](const char* kind) {
            return [this, kind](TrackEntry& e, const Event* ev) {
                std::string s = std::string(kind) + ":" + e.name();
                if (ev) s += "/" + ev->data->name;
                s += "@" + std::to_string(e.trackTime).substr(0, 5);
                log.push_back(s);
            };
        };
        state.addListener(TrackEventType::Start, add("start"));
        state.addListener(TrackEventType::End, add("end"));
        state.addListener(TrackEventType::Complete, add("complete"));
        state.addListener(TrackEventType::Event, add("event"));
    }
};

TEST_F(AnimationStateTest, PoseAtATime) {
    ASSERT_TRUE(data);
    SkeletonAnimation anim(data);
    anim.state().setAnimation(0, "wave", false);
    anim.advanceTime(0.5f);
    const Bone& arm = *anim.skeleton().findBone("arm");
    EXPECT_NEAR(arm.rotation, 135, 1e-4);  // setup 90 + half of 90
    EXPECT_NEAR(arm.x, 10, 1e-5);          // stepped: still the first key
    float tipX, tipY;
    arm.localToWorld(50, 0, tipX, tipY);
    EXPECT_NEAR(tipX, 10 - 50 * std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(tipY, 20 + 50 * std::sqrt(0.5f), 1e-3);
    anim.advanceTime(2);  // past the end of a non-looping animation: its last keys hold
    EXPECT_NEAR(arm.rotation, 180, 1e-4);
    EXPECT_NEAR(arm.x, 20, 1e-5);

    // Colour, attachment and draw-order keys.
    anim.skeleton().setToSetupPose();
    anim.state().setAnimation(0, "blink", false);
    anim.advanceTime(0.3f);
    Slot& hand = *anim.skeleton().findSlot("hand");
    EXPECT_EQ(hand.attachment, nullptr);
    EXPECT_NEAR(hand.color.r, 0.7f, 1e-5);
    EXPECT_EQ(anim.skeleton().drawOrder()[0], &hand);
    anim.advanceTime(0.3f);
    ASSERT_NE(hand.attachment, nullptr);
    EXPECT_EQ(hand.attachment->name, "hand");
}

TEST_F(AnimationStateTest, MixWeightsHalfwayThroughAMix) {
    ASSERT_TRUE(data);
    ASSERT_TRUE(mixes->setMixBothWays("wave", "lift", 0.4f));
    test::QuietLog quiet;
    EXPECT_FALSE(mixes->setMix("wave", "nothing", 1));
    SkeletonAnimation anim(data, mixes);
    AnimationState& state = anim.state();
    record(state);
    state.setAnimation(0, "wave", true);
    anim.advanceTime(0.5f);
    state.setAnimation(0, "lift", false);
    anim.advanceTime(0.2f);
    const Bone& arm = *anim.skeleton().findBone("arm");
    // Halfway: y between wave's 20 and lift's 24; lift does not key rotation, wave's stays.
    EXPECT_NEAR(arm.y, 22, 1e-4);
    EXPECT_NEAR(arm.rotation, 90 + 63, 1e-3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end:wave@0.700"), 0);
    anim.advanceTime(0.2f);
    EXPECT_EQ(log.back(), "end:wave@0.700");  // it mixed out; its time stopped at the last step
    anim.advanceTime(0.2f);
    EXPECT_NEAR(arm.y, 20 + 40 * 0.6f / 2, 1e-4);
}

TEST_F(AnimationStateTest, EventsAndCompletionFireOncePerLoopOnTime) {
    ASSERT_TRUE(data);
    AnimationState state(mixes);
    record(state);
    int ownCompletes = 0;
    auto entry = state.setAnimation(0, "wave", true);
    entry->onComplete = [&](TrackEntry&, const Event*) { ++ownCompletes; };
    for (int i = 0; i < 24; ++i) state.update(0.125f);  // 3 s, exact binary steps
    const std::vector<std::string> expected = {"start:wave@0.000",      "event:wave/step@0.500", "complete:wave@1.000",
                                               "event:wave/step@1.500", "complete:wave@2.000",   "event:wave/step@2.500",
                                               "complete:wave@3.000"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ownCompletes, 3);

    // A long step that jumps a whole loop still reports each end once.
    log.clear();
    state.update(1.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "complete:wave@4.000"), 1);
    // Clearing fires end but never complete.
    log.clear();
    state.clearTrack(0);
    EXPECT_EQ(log, (std::vector<std::string>{"end:wave@4.000"}));
    EXPECT_EQ(state.getCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, QueuedAnimationsDelaysAndSpeeds) {
    ASSERT_TRUE(data);
    AnimationState state(mixes);
    record(state);
    state.setAnimation(0, "wave", false);
    auto queued = state.addAnimation(0, "lift", true, 0);  // follows when wave ends
    ASSERT_TRUE(queued);
    state.update(0.75f);
    EXPECT_EQ(state.getCurrent(0)->name(), "wave");
    state.update(0.5f);
    EXPECT_EQ(state.getCurrent(0), queued);
    EXPECT_NEAR(queued->trackTime, 0.25f, 1e-5);
    EXPECT_EQ(log, (std::vector<std::string>{"start:wave@0.000", "event:wave/step@0.750", "complete:wave@1.250", "end:wave@1.250",
                                             "start:lift@0.250"}));

    // Track 1 with a delay; the state's and the entry's time scales multiply.
    auto layered = state.addAnimation(1, "wave", false, 0.5f);
    state.timeScale = 2;
    layered->timeScale = 0.5f;
    state.update(0.125f);  // 0.125 of the 0.5 s delay
    EXPECT_FLOAT_EQ(layered->trackTime, 0);
    state.update(0.5f);  // the remaining 0.375, then 0.125 played
    EXPECT_NEAR(layered->trackTime, 0.125f, 1e-5);
    EXPECT_NEAR(queued->trackTime, 0.25f + 1.25f, 1e-5);

    // A frozen state never completes.
    test::QuietLog quiet;
    state.timeScale = 0;
    log.clear();
    for (int i = 0; i < 10; ++i) state.update(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(state.setAnimation(0, "nope", true), nullptr);
}

TEST_F(AnimationStateTest, ListenersMayChangeTheStateAndThemselves) {
    ASSERT_TRUE(data);
    AnimationState state(mixes);
    record(state);
    // The completion handler of one entry sets the next animation and removes itself.
    auto entry = state.setAnimation(0, "wave", false);
    int handled = 0;
    entry->onComplete = [&](TrackEntry& e, const Event*) {
        ++handled;
        e.onComplete = nullptr;
        state.setAnimation(0, "lift", true);
    };
    int removable = 0;
    const int id = state.addListener(TrackEventType::Complete, [&](TrackEntry&, const Event*) { ++removable; });
    state.update(1.0f);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(removable, 1);
    EXPECT_FALSE(entry->onComplete);
    EXPECT_EQ(state.getCurrent(0)->name(), "lift");
    EXPECT_TRUE(state.removeListener(TrackEventType::Complete, id));
    EXPECT_FALSE(state.removeListener(TrackEventType::Complete, id));
    state.clearAllListeners();
    log.clear();
    state.update(2.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(removable, 1);
}

TEST_F(AnimationStateTest, SubscriptionsEndExactlyTheirListener) {
    ASSERT_TRUE(data);
    auto state = std::make_unique<AnimationState>(mixes);
    std::vector<std::string> calls;
    engine::runtime::Subscription kept, dropped, self;
    kept = state->subscribe(TrackEventType::Complete, [&](TrackEntry&, const Event*) { calls.push_back("kept"); });
    self = state->subscribe(TrackEventType::Complete, [&](TrackEntry&, const Event*) {
        calls.push_back("self");
        self.reset();
        dropped.reset();  // a later listener of the same note is not called
    });
    dropped = state->subscribe(TrackEventType::Complete, [&](TrackEntry&, const Event*) { calls.push_back("dropped"); });
    state->setAnimation(0, "wave", true);
    state->update(1.0f);
    state->update(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "self", "kept"}));
    EXPECT_TRUE(kept.active());
    state.reset();  // the handle outlives its state (ASan sees any touch)
    EXPECT_FALSE(kept.active());
    kept.reset();
}

TEST_F(AnimationStateTest, TrackOneLayersOverTrackZeroAndPlaybackRateFreezes) {
    ASSERT_TRUE(data);
    SkeletonAnimation anim(data);
    anim.state().setAnimation(0, "lift", true);
    anim.state().setAnimation(1, "wave", true);
    anim.advanceTime(0.5f);
    const Bone& arm = *anim.skeleton().findBone("arm");
    EXPECT_NEAR(arm.rotation, 135, 1e-4);  // wave's rotation
    EXPECT_NEAR(arm.y, 20, 1e-4);          // wave keys translate too, so it wins over lift
    anim.state().clearTrack(1);
    anim.playbackRate = 0;
    anim.advanceTime(5);
    EXPECT_NEAR(anim.state().getCurrent(0)->trackTime, 0.5f, 1e-6);
    EXPECT_NEAR(arm.y, 30, 1e-4);  // advance applies the pose even with no time passing
}

}  // namespace
}  // namespace engine::skeleton
