// The tutorial and hint step machines on the gameplay event bus, without a level:
// the chain rules, the completion data, the flag tests and the controls' lock.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "UIControls/joystick/Joystick.h"
#include "constants/StepStatus.h"
#include "managers/EventStatisticManager.h"
#include "managers/tutorial/HintStepManager.h"
#include "managers/tutorial/StepController.h"
#include "managers/tutorial/TutorialStepManager.h"
#include "tests/src/UIControls/window/WindowFixture.h"

namespace tristate {
namespace {

using Json = engine::formats::Value;
using Params = std::map<int, Json>;

// The bus, the controls and a framework whose clock the test steps.
struct Machines {
    // The bus and the joystick are reached through Options, so both are published here, before a
    // test calls init() on a machine.
    Machines() {
        Options::eventStatisticManager = std::make_shared<EventStatisticManager>();
        Options::mainJoystick = &joystick;
    }
    // The machines are disposed while the bus and the joystick can still be reached; only then are
    // the globals cleared, which keeps the next test from seeing a pointer to a destroyed
    // joystick.
    ~Machines() {
        tutorial.dispose();
        hint.dispose();
        Options::mainJoystick = nullptr;
        Options::eventStatisticManager.reset();
    }
    // Gives n layers that hold no records. The step logic needs the layers to exist, but not their
    // content.
    static std::vector<std::optional<Step::Records>> layers(int n) { return std::vector<std::optional<Step::Records>>(n); }
    template <class... A>
    void raise(const char* event, A&&... args) {
        Options::eventStatisticManager->dispatchEventStatistic(event, std::forward<A>(args)...);
    }
    // Declared first, so it is built before the joystick and the machines and destroyed after
    // them.
    windowtest::WindowFixture fx;
    Joystick joystick;
    TutorialStepManager tutorial;
    HintStepManager hint;
};

TEST(StepMachines, TriggerStepCompletesOnlyItsOwnStepAndTheChainEndsUnlocked) {
    Machines m;
    m.tutorial.init(Machines::layers(2), {},
                    Params{{1, {{"step", 1}, {"events", {"triggerStep"}}, {"isLock", 1}, {"isLeftLock", "1"}}},
                           {2, {{"step", 2}, {"events", {"triggerStep"}}}}});
    // init() has already linked the whole chain, so both ends can be read before any step is
    // started.
    Step* first = m.tutorial.startStep();
    Step* second = m.tutorial.endStep();
    ASSERT_TRUE(first && second && first->next == second && second->prev == first);
    m.raise("triggerStep", std::string("1"));  // before startFirst: dropped
    EXPECT_EQ(first->status(), StepStatus::READY_TO_USE);

    m.tutorial.startFirst();
    EXPECT_EQ(first->status(), StepStatus::USE);
    EXPECT_TRUE(m.joystick.isLeftLock());
    EXPECT_FALSE(m.joystick.isRightLock());
    // The argument names the box that was touched; "2" does not match the current step "1", so the
    // step stays.
    m.raise("triggerStep", std::string("2"));  // another box's name
    EXPECT_EQ(m.tutorial.nowStep(), first);
    m.raise("triggerStep", std::string("1"));
    EXPECT_EQ(first->status(), StepStatus::DONE);
    EXPECT_EQ(second->status(), StepStatus::USE);
    EXPECT_FALSE(m.joystick.isLeftLock());  // step 2 has no lock
    // Box 1 still reports during step 1's fade-out: it does not complete step 2.
    m.raise("triggerStep", std::string("1"));
    EXPECT_EQ(m.tutorial.nowStep(), second);
    // A completed step is DONE at once but reaches DISPOSE only after its fade-out, which 0.55 s
    // covers.
    m.fx.advance(0.55);
    EXPECT_EQ(first->status(), StepStatus::DISPOSE);

    // Locks both sides by hand, because step 2 left them free: the last check then proves that
    // ending the chain unlocks them.
    m.joystick.lockButton(true, true);
    m.raise("triggerStep", std::string("2"));
    EXPECT_EQ(m.tutorial.nowStep(), nullptr);
    EXPECT_FALSE(m.tutorial.isUseTutorial());
    EXPECT_FALSE(m.joystick.isLeftLock() || m.joystick.isRightLock());
}

TEST(StepMachines, BothMachinesHearEveryEventAndNumberTheirStepsFromOne) {
    Machines m;
    // No "step" value is given here, so the names come from the position in the chain: "1", "2".
    // Both machines count this way, which is why a hint box can complete a tutorial step of the
    // same number.
    const Params triggers{{1, {{"events", {"isGas"}}}}, {2, {{"events", {"triggerStep"}}}}};
    m.tutorial.init(Machines::layers(2), {}, triggers);
    m.hint.init(Machines::layers(1), {}, Params{{1, {{"events", {"isIce"}}}}});
    m.tutorial.startFirst();
    m.hint.startFirst();
    m.raise("isGas");  // no argument: completes the listening step
    ASSERT_EQ(m.tutorial.nowStep(), m.tutorial.endStep());
    m.raise("triggerStep", std::string("2"));  // as if from a hint box named "2"
    EXPECT_EQ(m.tutorial.nowStep(), nullptr);
    // The hint machine received the same two events, but its step waits only for "isIce" and
    // ignores them.
    EXPECT_EQ(m.hint.nowStep(), m.hint.startStep());  // "isIce" not yet
    m.raise("isIce");
    EXPECT_EQ(m.hint.nowStep(), nullptr);
    EXPECT_FALSE(m.hint.isUseHint());
}

TEST(StepMachines, ANextStepWithoutUsableEventsEndsTheChainAndTheRestNeverShows) {
    // Four unusable forms: no value, an empty list, a list with an empty name in it, and a plain
    // text instead of a list. One empty name spoils the list even though "isGas" beside it is
    // valid.
    for (const Json& events : {Json(), Json::array(), Json{"isGas", ""}, Json("isGas")}) {
        Machines m;
        m.tutorial.init(Machines::layers(3), {},
                        Params{{1, {{"events", {"isIce"}}}}, {2, {{"events", events}}}, {3, {{"events", {"isWater"}}}}});
        m.tutorial.startFirst();
        // Set after startFirst(), so that the unlocked state checked below can only come from the
        // chain's end.
        m.joystick.lockButton(true, false);
        m.raise("isIce");
        EXPECT_EQ(m.tutorial.nowStep(), nullptr) << events.dump();
        EXPECT_FALSE(m.tutorial.isUseTutorial());
        EXPECT_FALSE(m.joystick.isLeftLock());
        const auto steps = m.tutorial.steps();
        EXPECT_EQ(steps[1]->status(), StepStatus::READY_TO_USE);
        // Step 3 has a valid event, but the chain stopped at step 2 and does not skip ahead to it.
        EXPECT_EQ(steps[2]->status(), StepStatus::READY_TO_USE);
        m.raise("isWater");  // dropped
        EXPECT_EQ(steps[2]->status(), StepStatus::READY_TO_USE);
        m.tutorial.dispose();  // disposes the steps that never showed too
        EXPECT_TRUE(m.tutorial.steps().empty());
    }
}

TEST(StepMachines, TheFinishCompletesTheCurrentStepButLeavesTheMachineRunning) {
    Machines m;
    m.hint.init(Machines::layers(2), {}, Params{{1, {{"events", {"isGas"}}, {"isOnOff", 1}}}, {2, {{"events", {"isIce"}}}}});
    m.hint.startFirst();
    Step* first = m.hint.nowStep();
    // Lets the fade-in finish, so the on/off fades below start from full opacity.
    m.fx.advance(0.6);
    EXPECT_FLOAT_EQ(first->visual->alpha(), 1.f);
    m.raise("beginTriggerStep");  // an on/off step fades out while the droplet is in a box
    m.fx.advance(0.3);
    EXPECT_FLOAT_EQ(first->visual->alpha(), 0.f);
    m.raise("endTriggerStep");
    m.fx.advance(0.3);
    EXPECT_FLOAT_EQ(first->visual->alpha(), 1.f);
    // The finish: hide, then complete without moving on.
    first->hide();
    // Unlike completion by an event, this marks the step DONE without starting the next one or
    // ending the chain. The machine therefore stays in use and nowStep() keeps returning the
    // finished step.
    m.hint.completeNowStep();
    EXPECT_EQ(first->status(), StepStatus::DONE);
    EXPECT_EQ(m.hint.nowStep(), first);
    EXPECT_TRUE(m.hint.isUseHint());
    m.raise("isGas");  // no listener left
    m.raise("beginTriggerStep");
    m.hint.completeNowStep();  // no longer in use: nothing
    EXPECT_EQ(m.hint.nowStep(), first);
    EXPECT_EQ(m.hint.endStep()->status(), StepStatus::READY_TO_USE);
    m.fx.advance(0.6);
    // The fade-out releases the visual, while the step object stays with the machine and can still
    // be read through this pointer.
    EXPECT_EQ(first->status(), StepStatus::DISPOSE);
    EXPECT_EQ(first->visual, nullptr);
}

TEST(StepMachines, CompletionDataTable) {
    // Only the name "2" matters to the table below; the other parts of the step are left empty.
    Step step("2", std::nullopt, nullptr, Json(), std::nullopt, nullptr);
    struct Case {
        EventArgs args;
        bool completes;
    };
    // No argument, or an empty, false or zero one, completes whichever step is listening. Other
    // arguments must be a text equal to the step's name: "2" completes it, while the number 2 and
    // the text "02" do not.
    const Case cases[] = {
        {{}, true},
        {{std::any()}, true},
        {{std::any(std::string())}, true},
        {{std::any(false)}, true},
        {{std::any(0)}, true},
        {{std::any(0.0)}, true},
        {{std::any(std::string("2"))}, true},
        {{std::any(std::string("1"))}, false},
        {{std::any(std::string("02"))}, false},  // a leading zero never matches
        {{std::any(2)}, false},
        {{std::any(true)}, false},
        {{std::any(std::string("{\"result\":\"win\"}"))}, false},  // "endGame"'s record
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StepManager::completes(cases[i].args, step), cases[i].completes) << i;
}

TEST(StepMachines, LockAndOnOffFlagTests) {
    struct Case {
        Json value;
        bool lock, onOff;
    };
    // The two tests differ only for the text "false": it means no lock, yet it turns on/off
    // behaviour on. For both, texts that read as zero, such as "0.0", count as off.
    const Case cases[] = {
        {Json(), false, false}, {true, true, true}, {false, false, false}, {0, false, false},     {1, true, true},
        {-2.5, true, true},     {"", false, false}, {"0", false, false},   {"0.0", false, false}, {"false", false, true},
        {"true", true, true},   {"1", true, true},  {"yes", true, true},
    };
    for (const auto& c : cases) {
        // A null row stands for a missing key, so the test gets an object without "flag".
        const Json params = c.value.is_null() ? Json::object() : Json{{"flag", c.value}};
        EXPECT_EQ(Step::lockTest(params, "flag"), c.lock) << c.value.dump();
        EXPECT_EQ(Step::onOffTest(params, "flag"), c.onOff) << c.value.dump();
    }
    // A step whose "isLock" is the text "false" unlocks the controls.
    Machines m;
    // Both sides start locked, which shows that the step actively unlocks them and that
    // "isLeftLock": 1 has no effect when "isLock" is off.
    m.joystick.lockButton(true, true);
    m.tutorial.init(Machines::layers(1), {}, Params{{1, {{"isLock", "false"}, {"isLeftLock", 1}}}});
    m.tutorial.startFirst();
    EXPECT_FALSE(m.joystick.isLeftLock() || m.joystick.isRightLock());
}

TEST(StepMachines, WithoutStepLayersNothingRuns) {
    Machines m;
    // The parameters describe a usable step, but steps exist only where there are layers, so
    // starting the machine and raising its event change nothing.
    m.tutorial.init({}, {}, Params{{1, {{"events", {"isGas"}}}}});
    m.tutorial.startFirst();
    EXPECT_FALSE(m.tutorial.isUseTutorial());
    EXPECT_EQ(m.tutorial.nowStep(), nullptr);
    m.raise("isGas");
}

}  // namespace
}  // namespace tristate
