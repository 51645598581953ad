// The top panel, its atom counter and the talking head with the sample pack's art,
// on a bare framework without a level.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Main.h"
#include "Options.h"
#include "UIControls/panels/AtomsPanel.h"
#include "UIControls/panels/OneAtomOnThePanel.h"
#include "UIControls/panels/TopPanel.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "constants/SoundsName.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "managers/GameModeManager.h"
#include "managers/PauseManager.h"
#include "managers/VolumeManager.h"
#include "tests/src/UIControls/window/WindowFixture.h"
#include "tests/src/game/hero/SamplePack.h"

namespace tristate {
namespace {

// The shared setup of these tests. The members are built before the constructor body runs, so the
// fixture and the sample pack are in place when the volume manager initialises; the pack is
// destroyed before the fixture.
struct Hud {
    Hud() { VolumeManager::init(); }
    windowtest::WindowFixture fx;
    testing::SamplePack pack;
};

// The collected atoms live in static state, so they can be set without a panel. Slots 0 and 2 take
// H and slot 1 takes O: the second H skips the empty middle slot and lights slot 2 at count 2.
// Once three are lit, a further H leaves the count at 3, and so does the unknown type.
TEST(AtomsPanel, SlotsFillHThenOThenTheSecondHAndAtomsBeforeTheCounterShowLit) {
    Hud hud;
    AtomsPanel::setAtom("typeH");  // before any counter: only the flag
    auto panel = std::make_shared<AtomsPanel>();
    EXPECT_TRUE(AtomsPanel::slot(0)->isOn());
    struct Step {
        const char* type;
        int count;
        bool on0, on1, on2;
    };
    const Step steps[] = {{"typeH", 2, true, false, true},
                          {"typeO", 3, true, true, true},
                          {"typeH", 3, true, true, true},
                          {"typeX", 3, true, true, true}};
    for (const auto& s : steps) {
        AtomsPanel::setAtom(s.type);
        EXPECT_EQ(AtomsPanel::atomCount(), s.count) << s.type;
        EXPECT_EQ(AtomsPanel::slot(0)->isOn(), s.on0);
        EXPECT_EQ(AtomsPanel::slot(1)->isOn(), s.on1);
        EXPECT_EQ(AtomsPanel::slot(2)->isOn(), s.on2);
    }
    panel->dispose();  // clears the flags for the next level
    EXPECT_EQ(AtomsPanel::atomCount(), 0);
    EXPECT_EQ(AtomsPanel::slot(0), nullptr);
}

// The live panel is reachable through static pointers, which a failed second construction must
// leave untouched and disposal must null.
TEST(TopPanel, OnlyOneAtATimeAndItPublishesItsHead) {
    Hud hud;
    auto panel = std::make_shared<TopPanel>();
    EXPECT_EQ(TopPanel::inst(), panel.get());
    EXPECT_EQ(Options::soundHeadUI, panel->head());
    try {
        TopPanel second;
        ADD_FAILURE() << "a second panel was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TopPanel is init");
    }
    EXPECT_EQ(TopPanel::inst(), panel.get());
    // The head sits in the top-right corner with a 5 px margin; the pause button top-left with 10.
    auto* head = panel->head();
    // The head is placed by its centre, so half its width and the margin come off the screen's
    // right edge. The pause button is centred as well, hence the subtraction of half its size
    // below.
    EXPECT_NEAR(head->x(), float(Main::width()) - head->width() / 2 - 5, 0.5f);
    EXPECT_NEAR(head->y(), head->height() / 2 + 5, 0.5f);
    auto* pause = panel->pauseButton();
    EXPECT_NEAR(pause->x() - pause->width() / 2, 10.f, 0.5f);
    EXPECT_NEAR(pause->y() - pause->height() / 2, 10.f, 0.5f);
    panel->dispose();
    EXPECT_EQ(TopPanel::inst(), nullptr);
    EXPECT_EQ(Options::soundHeadUI, nullptr);
}

TEST(TopPanel, TheHintPulseRunsFromFiveToSevenSecondsAndNothingRunsAfterDisposal) {
    // Three endings of the same start: 0 lets the pulse run its course, 1 hides the button before
    // the pulse and 2 disposes the panel before it. Each pass builds a fresh panel, which relies
    // on the previous one having released the single instance.
    for (int variant = 0; variant < 3; ++variant) {
        Hud hud;
        auto panel = std::make_shared<TopPanel>();
        hud.fx.root->addChild(panel);
        auto* hint = panel->hintButton();
        EXPECT_FALSE(hint->visible());
        panel->showHintButton();
        EXPECT_TRUE(hint->visible());
        hud.fx.advance(4.9);
        EXPECT_FALSE(panel->pulsing());
        EXPECT_FLOAT_EQ(hint->scaleX(), float(Main::scale()));
        if (variant == 1) {
            panel->hideHintButton();  // tapped before the pulse began
            hud.fx.advance(3);
            EXPECT_FALSE(hint->visible());
            EXPECT_FALSE(panel->pulsing());
            EXPECT_FLOAT_EQ(hint->scaleX(), float(Main::scale()));
            continue;
        }
        if (variant == 2) {
            panel->dispose();  // within 7 s: the pending calls are cancelled
            hud.fx.advance(3);
            EXPECT_EQ(TopPanel::inst(), nullptr);
            continue;
        }
        // The clock now stands at 4.9 + 0.2 = 5.1 s, just inside the pulse; the next advance of 2
        // takes it to 7.1 s, just past its end.
        hud.fx.advance(0.2);
        EXPECT_TRUE(panel->pulsing());
        for (float s : {hint->scaleX(), hint->scaleY()}) {
            EXPECT_GE(s, 0.94f);
            EXPECT_LE(s, 1.0f);
        }
        hud.fx.advance(2);
        EXPECT_FALSE(panel->pulsing());
        const float kept = hint->scaleX();
        hud.fx.advance(1);
        EXPECT_FLOAT_EQ(hint->scaleX(), kept);  // keeps its last pulse value
        EXPECT_GE(kept, 0.94f);
    }
}

// In the firefly clock's last ten seconds the time text turns red and pops to 1.12 times its
// scale, back in 0.35 s, at every change of the text; the pulse made ahead when the level shows
// the text plays the same as one made at the first pop, and again at each later one.
TEST(GameModeManager, TheTimeTextPopsInTheLastTenSecondsAtEveryChange) {
    // Both passes must give identical numbers, whether the pulse is made ahead or at the first
    // pop.
    for (bool prepared : {true, false}) {
        Hud hud;
        GameModeManager modes("SmallLightGameMode");
        modes.setStartTime(75);
        auto text = std::make_shared<engine::display::TextField>(150.f, 75.f, "01:15", "Bomba", 32.f, 0xFFFFFF);
        text->setScale(0.5f);
        hud.fx.root->addChild(text);
        if (prepared) modes.prepareTimePulse(*text);
        // With 75 s on the clock and 60 gone, 15 remain, so colour and scale stay as they were.
        modes.doSomeWithNowTimeText(text.get(), 60);
        EXPECT_EQ(text->color(), 0xFFFFFFu) << prepared;
        EXPECT_FLOAT_EQ(text->scaleX(), 0.5f) << prepared;
        // These leave 9.8 s and 8.8 s, both within the last ten. The pop starts at 0.5 * 1.12 =
        // 0.56; after 0.2 s it is part of the way back, and after 0.4 s the 0.35 s return is over.
        // The second round shows that the pulse can be replayed from the base scale without drift.
        for (double now : {65.2, 66.2}) {
            modes.doSomeWithNowTimeText(text.get(), now);
            EXPECT_EQ(text->color(), 0xFF0000u) << prepared << " " << now;
            EXPECT_FLOAT_EQ(text->scaleX(), 0.56f) << prepared << " " << now;
            EXPECT_FLOAT_EQ(text->scaleY(), 0.56f) << prepared << " " << now;
            hud.fx.advance(0.2);
            EXPECT_GT(text->scaleX(), 0.5f) << prepared << " " << now;
            EXPECT_LT(text->scaleX(), 0.56f) << prepared << " " << now;
            hud.fx.advance(0.2);
            EXPECT_FLOAT_EQ(text->scaleX(), 0.5f) << prepared << " " << now;
            EXPECT_FLOAT_EQ(text->scaleY(), 0.5f) << prepared << " " << now;
        }
        modes.dispose();
    }
}

// A refused line returns null and must not switch the head to talking, since no completion would
// follow to bring it back to idle.
TEST(SoundHeadUI, ALineWithoutAVolumeEntryLeavesTheHeadIdle) {
    Hud hud;
    SoundHeadUI head;
    EXPECT_EQ(head.nowState(), "idle");
    EXPECT_EQ(head.talkSound("no such line"), nullptr);
    EXPECT_FALSE(head.isTalk());
    EXPECT_EQ(head.nowState(), "idle");
    head.changeState("anything");  // any text but "idle" talks
    EXPECT_EQ(head.nowState(), "talking");
    head.changeState("idle");
    EXPECT_EQ(head.nowState(), "idle");
}

// The silent backend lets the test drive playback by hand through library.advance, so a line's end
// comes at a controlled moment. The global sounds pointer has to be set before a head speaks and
// is nulled before the library goes out of scope.
TEST(SoundHeadUI, ANewerLineCutsTheFirstOffAndADisposedHeadGetsNoCompletion) {
    Hud hud;
    engine::audio::SoundLibrary library(std::make_unique<engine::audio::SilentBackend>());
    AssetsStorage::soundsManager = &library.sounds();
    for (const char* name : {"Drop Hints 19", "Drop Hints 20"})
        library.sounds().load(std::string(TRISTATE_SAMPLE_ASSETS) + "/" + SoundsName::find(name)->file, name);
    // The lines must be loaded before talkSound asks for them.
    library.waitForLoads();
    {
        SoundHeadUI head;
        auto first = head.talkSound("Drop Hints 19");
        ASSERT_TRUE(first);
        EXPECT_TRUE(head.isTalk());
        auto second = head.talkSound("Drop Hints 20");
        ASSERT_TRUE(second);
        // Neither playing nor ended means cut off. If the first line's completion still ran, it
        // would turn the head idle while the second is speaking.
        EXPECT_FALSE(first->isPlaying() || first->hasEnded());  // stopped at once: its completion never runs
        EXPECT_TRUE(head.isTalk());
        EXPECT_EQ(head.nowState(), "talking");
        // Steps at 30 per second until the line ends; the cap of 600 steps, 20 s of sound, keeps a
        // line that never ends from hanging the test.
        for (int i = 0; i < 600 && !second->hasEnded(); ++i) library.advance(1000.0 / 30);
        EXPECT_FALSE(head.isTalk());  // the second line's natural end
        EXPECT_EQ(head.nowState(), "idle");

        auto third = head.talkSound("Drop Hints 19");
        ASSERT_TRUE(third);
        head.dispose();  // while it speaks: the line stops, nothing completes afterwards
        EXPECT_FALSE(third->isPlaying());
        EXPECT_FALSE(head.isTalk());
        library.advance(5000);
        // A disposed head refuses further lines, even one that is loaded and played before.
        EXPECT_EQ(head.talkSound("Drop Hints 20"), nullptr);
    }
    AssetsStorage::soundsManager = nullptr;
}

TEST(TopPanel, TheSlideLiftsEverythingButTheHeadAndBringsItBackIn035Seconds) {
    Hud hud;
    auto panel = std::make_shared<TopPanel>();
    hud.fx.root->addChild(panel);
    auto* pause = panel->pauseButton();
    const float pauseY = pause->y(), clockY = panel->timeText()->y(), headY = panel->head()->y();
    // The button's y is its centre, so lifting by y plus the full height clears the top edge: a
    // height of 60 puts the centre at 40, the shift is 100, and the lower edge ends at -30.
    const float shift = pause->y() + pause->height();
    panel->hideWithoutHead();
    EXPECT_FLOAT_EQ(pause->y(), pauseY - shift);
    EXPECT_FLOAT_EQ(panel->timeText()->y(), clockY - shift);
    EXPECT_FLOAT_EQ(panel->head()->y(), headY);
    panel->showWithoutHead();
    // At 0.2 s the slide is still under way; at 0.4 s it has passed 0.35 s and the exact starting
    // positions must be back.
    hud.fx.advance(0.2);
    EXPECT_LT(pause->y(), pauseY);
    hud.fx.advance(0.2);
    EXPECT_FLOAT_EQ(pause->y(), pauseY);
    EXPECT_FLOAT_EQ(panel->timeText()->y(), clockY);
}

// Pausing sets the skeleton's time scale to 0 and resuming restores 1, so the animation stops
// without being reset.
TEST(SoundHeadUI, TheLevelsHeadFreezesWhileTheLevelIsPaused) {
    Hud hud;
    PauseManager registry;
    Options::pauseManager = &registry;
    {
        SoundHeadUI head;
        ASSERT_TRUE(head.skeleton());
        head.initPause();
        head.initPause();  // registered once
        registry.pause();
        EXPECT_FLOAT_EQ(head.skeleton()->state().timeScale, 0.f);
        registry.resume();
        EXPECT_FLOAT_EQ(head.skeleton()->state().timeScale, 1.f);
        head.dispose();  // leaves the registry
        // The registry outlives the head, so a pause and resume after disposal must no longer
        // reach it.
        registry.pause();
        registry.resume();
    }
    Options::pauseManager = nullptr;
}

}  // namespace
}  // namespace tristate
