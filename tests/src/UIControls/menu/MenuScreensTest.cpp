// The screens around the levels, in a running game on the sample pack: the
// title screen with its settings and about overlays, the rate-us dialog, the
// puzzle gallery with its fact pages, the cross-promotion screen and the intro.
#include <gtest/gtest.h>

#include <fstream>

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/InternalBanner.h"
#include "UIControls/menu/MapPanels.h"
#include "UIControls/menu/MenuHead.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleIndicator.h"
#include "UIControls/menu/PuzzleList.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/PuzzlePageView.h"
#include "UIControls/menu/PuzzleView.h"
#include "UIControls/menu/RateStarsUI.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "UIControls/menu/SettingsToggles.h"
#include "UIControls/menu/SlidingRow.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/WinWindow.h"
#include "engine/audio/SoundGroup.h"
#include "engine/display/Button.h"
#include "engine/display/Framework.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/hero/HeroInMenu.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "models/SettingsModel.h"
#include "page/StartClass.h"
#include "managers/BlockerManager.h"
#include "models/BlockerModel.h"
#include "page/blocker/BlockerQuestions.h"
#include "page/blocker/BlockerWindow.h"
#include "page/intro/IntroScene.h"
#include "page/science/ScienceScene.h"
#include "storage/AssetsStorage.h"
#include "tests/common/GameRun.h"
#include "tests/common/TempDir.h"

using namespace tristate;
namespace display = engine::display;
namespace rt = engine::runtime;

namespace {

// The folders are made first because an output stream does not create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends and a game started
// afterwards reads it whole. The level goes between the quotes unescaped, so pass plain text such
// as "4".
void writeProgress(const std::filesystem::path& data, const std::string& level) {
    std::filesystem::create_directories(data / "Tovrel/offline");
    std::ofstream(data / "Tovrel/offline/progress.json") << "{\"currentLevel\": \"" << level << "\"}";
}

// Sends the button's event directly, with no touch and no screen position; tests that need hit
// testing use tap() instead. A fatal assertion in a helper leaves only the helper, so on a null
// button the failure is recorded and the calling test carries on.
void trigger(display::DisplayObject* button) {
    ASSERT_NE(button, nullptr);
    button->dispatchEventWith(display::events::kTriggered, true);
}

// Also false when there is no asset manager, so a false result means "not loaded" only while a
// game is running.
bool atlasLoaded(const std::string& name) { return AssetsStorage::manager && AssetsStorage::manager->getTextureAtlas(name); }

// Reads the reference count kept for a skeleton name. A name without an entry counts as 0, so
// never loaded and fully released look alike. It uses find, because operator[] would add an entry
// just by asking.
int holds(const std::string& name) {
    auto it = AssetsStorage::skeletonJsonCountDictionary.find(name);
    return it == AssetsStorage::skeletonJsonCountDictionary.end() ? 0 : it->second;
}

// A later run of the game (stored level 4) with the title screen built.
class MenuScreensTest : public ::testing::Test {
protected:
    // The order matters: the progress file has to be on disk before the run is built over the same
    // folder. If the wait fails, the fatal assertion makes gtest skip the test body, and TearDown
    // still runs.
    void SetUp() override {
        engine::setLogEcho(false);
        writeProgress(folder.path, "4");
        run = std::make_unique<testsupport::GameRun>(folder.path);
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    }
    // The game goes first, so whatever it logs while shutting down is still kept quiet.
    void TearDown() override {
        run.reset();
        engine::setLogEcho(true);
    }
    // Runs the game until the one instance of a screen exists and has built. The null test comes
    // first because the instance may appear only after some frames. It returns false when the wait
    // gives up, so callers wrap it in ASSERT_TRUE before they touch T::inst.
    template <class T>
    bool built() {
        return run->until([] { return T::inst && T::inst->built(); });
    }
    // Steps until the shared load counter is idle again.
    void settle() {
        run->until([] { return !StartClass::startLoadManager->isPlaying(); });
        // Two more frames let work that the finished loads left for a later frame run. The result
        // of the wait above is dropped, so a timeout shows up only in the checks that follow.
        run->frames(2);
    }
    // The root answers with the name of the handler that took the key, such as
    // "SettingsMenu.close", or "exit" when nothing was left to close. Comparing that text tells
    // which screen was on top.
    std::string back() { return run->root().onBackKey(); }
    // A touch that goes down and up at one place, each delivered by a frame.
    void tap(float x, float y) {
        touch(rt::TouchPhase::Began, x, y);
        touch(rt::TouchPhase::Ended, x, y);
    }
    // The runtime's stream (the swipe recogniser) and the display list, as the app wires them.
    void touch(rt::TouchPhase phase, float x, float y) {
        // Both listeners get the same touch, the swipe stream before the display list, and then
        // one frame passes. Tests that call the runtime's touch directly reach only the swipe
        // recogniser and advance no frame.
        run->runtime->touch(phase, x, y);
        using DP = display::TouchPhase;
        // The two enums are separate types and are mapped by hand. A phase other than Began or
        // Moved arrives as Ended.
        Main::framework()->handleWindowTouch(phase == rt::TouchPhase::Began   ? DP::Began
                                             : phase == rt::TouchPhase::Moved ? DP::Moved
                                                                              : DP::Ended,
                                             x, y);
        run->frames(1);
    }
    // Declared before the run, because members are destroyed in reverse order and the folder has
    // to outlast the game that uses it.
    testsupport::TempDir folder{"tristate-menus"};
    std::unique_ptr<testsupport::GameRun> run;
};

}  // namespace

// The closing order follows from the raising: settings open, the cross promotion opens over them,
// then the second settings tap lifts settings above it. With the about screen on the windows
// layer, the back key closes about, settings, cross promotion, and then exits.
TEST_F(MenuScreensTest, TitleOpensSettingsAndAboutAndTheBackKeyClosesThemInOrder) {
    auto* title = StartClass::globalMenu();
    ASSERT_TRUE(GlobalMenu::globalMenuScale().has_value());
    // The height is measured in the art group's own coordinates, so a scale set on the group
    // itself does not enter. Art 1280 high would give 640 / 1280 = 0.5.
    EXPECT_NEAR(*GlobalMenu::globalMenuScale(), 640.0 / static_cast<double>(title->artGroup()->bounds(title->artGroup()).height),
                1e-3);
    trigger(title->settingsButton());
    ASSERT_TRUE(built<SettingsMenu>());
    auto* settings = SettingsMenu::inst.get();
    // Settings hang under the title and so leave with it, whereas the about screen further down is
    // put on the shared windows layer.
    EXPECT_EQ(settings->parent(), title);
    // A second tap builds nothing new: the open one comes to the top again.
    trigger(title->moreGamesButton());
    trigger(title->settingsButton());
    EXPECT_EQ(SettingsMenu::inst, settings);
    EXPECT_EQ(title->childIndex(settings), title->numChildren() - 1);
    ASSERT_TRUE(built<CrossPromoMenu>());
    trigger(settings->aboutButton());
    ASSERT_TRUE(built<AboutUsMenu>());
    EXPECT_EQ(AboutUsMenu::inst->parent(), StartClass::windows.get());

    EXPECT_EQ(back(), "AboutUsMenu.close");
    EXPECT_EQ(AboutUsMenu::inst, nullptr);
    EXPECT_FALSE(atlasLoaded("AboutUsMenu"));
    EXPECT_EQ(back(), "SettingsMenu.close");
    EXPECT_FALSE(atlasLoaded("SettingsMenu"));
    EXPECT_EQ(back(), "CrossPromoMenu.close");
    EXPECT_FALSE(atlasLoaded("CrossPromoMenu"));
    // Three presses were used up by open screens; the request to quit may come only from the
    // fourth, which finds nothing to close.
    EXPECT_FALSE(run->runtime->exitRequested());
    EXPECT_EQ(back(), "exit");
    EXPECT_TRUE(run->runtime->exitRequested());
}

TEST_F(MenuScreensTest, PlayAndTheDropletBothLeadToTheMapAndTheTitleTakesItsOverlaysAlong) {
    trigger(StartClass::globalMenu()->settingsButton());
    ASSERT_TRUE(built<SettingsMenu>());
    EXPECT_TRUE(AssetsStorage::musicManager->has("InMenu"));
    trigger(StartClass::globalMenu()->playButton());
    // Checked before a frame has passed: the overlay has to be up as soon as the button's event
    // returns, not when loading begins to show.
    EXPECT_TRUE(LoadingScreen::isShown()) << "the overlay keeps a second tap off";
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(StartClass::globalMenu(), nullptr);
    EXPECT_EQ(SettingsMenu::inst, nullptr) << "the settings screen went with the title screen";
    EXPECT_FALSE(atlasLoaded("SettingsMenu"));
    EXPECT_FALSE(atlasLoaded("GlobalMenu"));
    EXPECT_TRUE(GlobalMenu::globalMenuScale().has_value()) << "the scale outlives the screen";
    // Back to the title, then a tap on the droplet.
    StartClass::openGlobalMenu();
    ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    auto* body = StartClass::globalMenu()->hero()->bodyImage();
    // A null target gives the box in screen coordinates, the same ones tap() takes, so the centre
    // of the body can be passed straight on.
    const auto b = body->bounds(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
}

// Each step is checked in four places: the settings model, the master volume of both sound groups,
// the overlays on the buttons and, at the end, the stored file.
TEST_F(MenuScreensTest, TogglesStoreTheVolumesAndSetTheGroupsAtOnce) {
    trigger(StartClass::globalMenu()->settingsButton());
    ASSERT_TRUE(built<SettingsMenu>());
    auto* toggles = SettingsMenu::inst->toggles();
    auto& settings = *Options::settingsModel;
    // The rows build on each other, each giving the state after its tap on top of the rows before,
    // so they cannot be reordered. The fourth row, for example, turns music off from 1, 1 and
    // gives 1, 0; the fifth then turns sound off and gives 0, 0.
    struct Step {
        const char* tap;  // "sound" or "music"
        double sound, music;
        // An empty name means no overlay. Sound that is on shows waves, music that is on shows
        // nothing, and both use the same cross when off.
        const char *soundOverlay, *musicOverlay;
    } steps[] = {
        {"sound", 0, 0, "settings/music_off_cross", "settings/music_off_cross"},
        {"music", 0, 1, "settings/music_off_cross", ""},
        {"sound", 1, 1, "settings/sound_waves", ""},
        {"music", 1, 0, "settings/sound_waves", "settings/music_off_cross"},
        {"sound", 0, 0, "settings/music_off_cross", "settings/music_off_cross"},
    };
    for (const auto& s : steps) {
        // The conditional operator needs one common type for its two results, so one button is
        // cast to the base class and the other converts to it.
        trigger(std::string(s.tap) == "sound" ? static_cast<display::DisplayObject*>(toggles->soundButton())
                                              : toggles->musicButton());
        EXPECT_DOUBLE_EQ(settings.soundsVolume(), s.sound) << s.tap;
        EXPECT_DOUBLE_EQ(settings.musicVolume(), s.music) << s.tap;
        EXPECT_FLOAT_EQ(AssetsStorage::soundsManager->masterVolume(), static_cast<float>(s.sound));
        EXPECT_FLOAT_EQ(AssetsStorage::musicManager->masterVolume(), static_cast<float>(s.music));
        EXPECT_EQ(toggles->soundOverlay(), s.soundOverlay);
        EXPECT_EQ(toggles->musicOverlay(), s.musicOverlay);
    }
    // On disk as the next run reads it.
    rt::LocalStores disk(folder.path);
    auto stored = disk.open(SettingsModel::SETTINGS_PATH).data();
    EXPECT_EQ(stored["soundsVolume"], "0");
    EXPECT_EQ(stored["musicVolume"], "0");
    // A stored volume between 0 and 1 shows neither mark; the next tap turns it off.
    settings.saveSoundsVolume(0.5);
    settings.saveMusicVolume(0.5);
    // Created after both volumes are saved, so its overlays start from 0.5. It never joins the
    // display list, so the test has to dispose it itself.
    SettingsToggles fresh;
    EXPECT_EQ(fresh.soundOverlay(), "");
    EXPECT_EQ(fresh.musicOverlay(), "");
    // Music is tapped before sound, so its 0 comes from its own tap and cannot be a side effect of
    // the sound tap.
    fresh.onMusicTap();
    EXPECT_DOUBLE_EQ(settings.musicVolume(), 0);
    fresh.onSoundTap();
    EXPECT_DOUBLE_EQ(settings.soundsVolume(), 0);
    fresh.dispose();
}

TEST_F(MenuScreensTest, AboutScrollsByItselfUntilTouchedAndFollowsTheFingerThreeTimes) {
    auto about = AboutUsMenu::open();
    StartClass::windows->addChild(about);
    ASSERT_TRUE(built<AboutUsMenu>());
    auto* group = about->group();
    // The column's y runs from 0 at the top down to this negative limit, where its lower edge
    // meets the bottom of the 640 px screen. Content 900 px high would stop at -260.
    const float lowest = -(group->height() - 640.f);
    // The 15 frames below may use up 15 x 4 = 60 px, so shorter content could reach its end while
    // the speed is being checked.
    ASSERT_LT(lowest, -60) << "the sample credits are taller than the screen";
    EXPECT_TRUE(about->autoScrolling());
    run->frames(15);
    const float crept = group->y();
    EXPECT_LT(crept, -10.f);
    // The bound allows 16 steps for 15 frames, one to spare: 4 x 16 = 64 px.
    EXPECT_GE(crept, -4.f * 16) << "at most 4 px a frame";
    // A wish past either end is clamped to that end, here with values far beyond both.
    EXPECT_FLOAT_EQ(about->scrollTarget(-1e6f), lowest);
    EXPECT_FLOAT_EQ(about->scrollTarget(1e6f), 0);
    // A tap anywhere ends the creeping for good and moves nothing.
    tap(20, 600);
    EXPECT_FALSE(about->autoScrolling());
    // Ten frames pass before the position is noted, so movement still running out has time to
    // finish; the next ten then have to leave it unchanged.
    run->frames(10);
    const float still = group->y();
    run->frames(10);
    EXPECT_FLOAT_EQ(group->y(), still);
    // 10 px up moves the content 30 px up over half a second.
    touch(rt::TouchPhase::Began, 500, 400);
    touch(rt::TouchPhase::Moved, 500, 390);
    touch(rt::TouchPhase::Ended, 500, 390);
    // The frames have to cover the whole half second of the move, otherwise y would be read on the
    // way. The expected -30 also needs that much room left above the lowest position.
    run->frames(20);
    EXPECT_NEAR(group->y(), still - 30, 0.01);
    // The links open through the runtime (recorded in a headless run).
    trigger(about->privacyButton());
    trigger(about->makerButton());
    // The whole list is compared, so both the order of the two links and the absence of any other
    // link in this run are checked.
    EXPECT_EQ(run->runtime->openedLinks(),
              (std::vector<std::string>{"https://tristate-game.example/privacy", "https://tristate-game.example/"}));
}

// The credits column stands on the screen's centre line in both orientations, as the
// background does.
TEST_F(MenuScreensTest, AboutColumnIsCentredInBothOrientations) {
    // Each pass starts a new game at its own size over the same folder, so the stored level 4 is
    // still found. The expected centre is 512 for the wide screen and 320 for the upright one.
    for (const auto& [w, h] : {std::pair{1024, 640}, std::pair{640, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        // The old game has to be gone before the next is built. A plain assignment would construct
        // the second while the first was still alive, and the two would share the static screens.
        run.reset();
        run = std::make_unique<testsupport::GameRun>(folder.path, w, h);
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
        auto about = AboutUsMenu::open();
        StartClass::windows->addChild(about);
        ASSERT_TRUE(built<AboutUsMenu>());
        auto* group = about->group();
        const float mid = static_cast<float>(w) / 2;
        // The backing spans the background (wider than a portrait screen); the texts fit the screen.
        for (const char* part : {"backing", "credits", "version"}) {
            auto child = group->childByName(part);
            ASSERT_NE(child, nullptr) << part;
            const auto box = child->bounds(nullptr);
            EXPECT_NEAR(box.x + box.width / 2, mid, 4.f) << part;
            // The texts also have to lie between the screen's edges; the backing is left out
            // because it may reach past them.
            if (std::string(part) == "backing") continue;
            EXPECT_GE(box.x, 0.f) << part << " starts off the left edge";
            EXPECT_LE(box.right(), static_cast<float>(w)) << part << " ends off the right edge";
        }
        about->close();
    }
}

// The first half walks through the OK button per platform and star count, the second through the
// ways out that are not OK. Both count callback calls, which have to come to exactly one for each
// dialog.
TEST_F(MenuScreensTest, RateUsOkOpensTheStorePageOfThePlatformFirstAndEveryExitRunsTheCallback) {
    struct Case {
        rt::Platform platform;
        int lit;           // stars lit before OK (5: untouched)
        const char* link;  // "" for none
    } cases[] = {
        {rt::Platform::Android, 5, "https://tristate-game.example/store/android"},
        {rt::Platform::Android, 4, "https://tristate-game.example/store/android"},
        {rt::Platform::Android, 3, ""},
        {rt::Platform::IOS, 5, "https://tristate-game.example/store/ios"},
        {rt::Platform::Linux, 5, ""},  // the desktop's configured page is empty
    };
    for (const auto& c : cases) {
        // The device is set before OK is pressed, since the link is chosen for the platform of
        // that moment.
        run->runtime->setDevice(rt::deviceFactsFor(c.platform));
        // Set again in each pass, because the OK of the pass before has cleared it.
        Options::settingsModel->saveIsNeedRateUs(true);
        // The list of opened links keeps growing across the cases, so each case compares against
        // its size at the start.
        const auto before = run->runtime->openedLinks().size();
        // 99 is a value the list never reaches here, so a callback that did not run cannot match
        // before + 1.
        std::size_t linksAtCallback = 99;
        int calls = 0;
        // The callback notes how many links were open when it ran, which is what proves the order.
        // It refers to locals of this pass, which is fine because it runs inside the OK trigger
        // below.
        auto dialog = RateUsMenu::open([&] { ++calls, linksAtCallback = run->runtime->openedLinks().size(); });
        StartClass::windows->addChild(dialog);
        // Stars are counted from 0, so four lit stars means select(3). The value 5 calls nothing
        // and leaves the dialog as it opens.
        if (c.lit < 5) dialog->stars()->select(c.lit - 1);
        // Despite its name the check is already true at four stars, and that is the limit for
        // opening the store: 4 gives a link, 3 does not.
        EXPECT_EQ(dialog->stars()->isAllStar(), c.lit >= 4);
        trigger(dialog->okButton());
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Options::settingsModel->isNeedRateUs());
        EXPECT_EQ(RateUsMenu::inst, nullptr);
        const auto& links = run->runtime->openedLinks();
        // Tests the first character, so an empty link takes the other branch, where the list must
        // not have grown.
        if (*c.link) {
            ASSERT_EQ(links.size(), before + 1);
            EXPECT_EQ(links.back(), c.link);
            EXPECT_EQ(linksAtCallback, before + 1) << "the store page opens before the callback runs";
        } else {
            EXPECT_EQ(links.size(), before);
        }
    }
    // Back, the backdrop and the root's back key run the callback and leave the flag set.
    Options::settingsModel->saveIsNeedRateUs(true);
    int calls = 0, second = 0;
    // Way 0 is the back button, 1 a tap on the backdrop, 2 the back key. The counter lives outside
    // the loop, so after each way it has to stand at way + 1.
    for (int way = 0; way < 3; ++way) {
        auto dialog = RateUsMenu::open([&] { ++calls; });
        StartClass::windows->addChild(dialog);
        // The second callback is dropped along with the request: its counter is still 0 after all
        // three ways.
        EXPECT_EQ(RateUsMenu::open([&] { ++second; }), dialog) << "a second request shows the open dialog";
        if (way == 0) trigger(dialog->backButton());
        if (way == 1) {
            const auto b = dialog->backdrop()->bounds(nullptr);
            // The point lies 5 px inside the backdrop's lower left corner, and goes through real
            // hit testing, unlike trigger().
            tap(b.x + 5, b.bottom() - 5);
        }
        if (way == 2) {
            EXPECT_EQ(back(), "RateUsMenu.onBack");
        }
        EXPECT_EQ(calls, way + 1);
        EXPECT_EQ(RateUsMenu::inst, nullptr);
    }
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(Options::settingsModel->isNeedRateUs());
    // A dialog without a callback closes all the same.
    auto bare = RateUsMenu::open();
    StartClass::windows->addChild(bare);
    trigger(bare->backButton());
    EXPECT_EQ(RateUsMenu::inst, nullptr);
}

// Covers the choice of link per platform, the swiped row with its end stop, and the two places a
// cross promotion can hang: under the title, or on the windows layer over the map.
TEST_F(MenuScreensTest, CrossPromotionOpensTheLinkOfThePlatformAndSwipesMoveTheRow) {
    trigger(StartClass::globalMenu()->moreGamesButton());
    ASSERT_TRUE(built<CrossPromoMenu>());
    auto* row = CrossPromoMenu::inst->list();
    ASSERT_EQ(row->count(), 2);
    // The row hands out its items as a base type, and the cast is not checked at run time, so it
    // relies on this row holding banners.
    auto* banner = static_cast<InternalBanner*>(row->item(0));
    EXPECT_EQ(banner->linkForPlatform(), "") << "a desktop build opens nothing";
    run->runtime->setDevice(rt::deviceFactsFor(rt::Platform::IOS));
    EXPECT_EQ(banner->linkForPlatform(), "https://tristate-game.example/copperkettle/store") << "no ios link: the android one";
    trigger(banner->playButton());
    EXPECT_EQ(run->runtime->openedLinks().size(), 1u);
    // A left swipe of more than a quarter of the width moves to the next banner; the row holds at its end.
    for (int i = 0; i < 2; ++i) {
        // These go to the swipe stream alone. From 800 to 400 is 400 px, above a quarter of 1024,
        // which is 256. The first swipe goes from banner 0 to 1, and the second finds no further
        // banner and stays at 1.
        run->runtime->touch(rt::TouchPhase::Began, 800, 300);
        run->runtime->touch(rt::TouchPhase::Moved, 400, 300);
        run->runtime->touch(rt::TouchPhase::Ended, 400, 300);
    }
    EXPECT_EQ(row->currentIndex(), 1);
    CrossPromoMenu::inst->close();
    trigger(StartClass::globalMenu()->moreGamesButton());
    ASSERT_TRUE(built<CrossPromoMenu>());
    EXPECT_EQ(CrossPromoMenu::inst->list()->currentIndex(), 0) << "opened again it starts at the first banner";
    CrossPromoMenu::inst->close();
    // The map's coming-soon panel opens it on the windows layer, over the map.
    StartClass::openMenu();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    // The panel is never put on the map; its tap handler is called directly, and the test disposes
    // it at the end.
    auto soon = ComingSoon::create();
    soon->onTap();
    ASSERT_TRUE(built<CrossPromoMenu>());
    EXPECT_EQ(CrossPromoMenu::inst->parent(), StartClass::windows.get());
    EXPECT_NE(StartClass::menu(), nullptr);
    EXPECT_EQ(back(), "CrossPromoMenu.close");
    soon->dispose();
}

TEST_F(MenuScreensTest, ScreensClosedWhileTheirAssetsLoadNeverBuildAndReleaseThemOnceLoaded) {
    // Settings over the title: the back key arrives before the group has loaded.
    auto* title = StartClass::globalMenu();
    trigger(title->settingsButton());
    // A weak pointer lets the test see whether the screen is really freed, without keeping it
    // alive itself.
    std::weak_ptr<display::DisplayObject> settings = SettingsMenu::inst->self();
    // The case is only meaningful while the load is still running; with everything loaded, this
    // would be an ordinary close.
    ASSERT_TRUE(SettingsMenu::inst->loading());
    EXPECT_EQ(back(), "SettingsMenu.close");
    // The assets cannot be given back before their load has ended, so the checks wait for the
    // loader to fall idle.
    settle();
    EXPECT_TRUE(settings.expired());
    EXPECT_FALSE(atlasLoaded("SettingsMenu")) << "released once it had loaded";
    EXPECT_FALSE(LoadingScreen::isShown());
    EXPECT_EQ(StartClass::globalMenu(), title);
    trigger(title->settingsButton());
    ASSERT_TRUE(built<SettingsMenu>()) << "the next opening works";
    SettingsMenu::inst->close();

    // The gallery opened from the map (which it closed) and left at once: the map still opens.
    StartClass::openMenu();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    auto gallery = PuzzleMenu::open("");
    StartClass::windows->addChild(gallery);
    StartClass::closeMenu();
    std::weak_ptr<PuzzleMenu> weak = gallery;
    // The test gives up its own reference first; from here on, only what the game holds decides
    // whether the weak pointer expires.
    gallery.reset();
    EXPECT_EQ(back(), "PuzzleMenu.close");
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(atlasLoaded("PuzzleMenu"));

    // A fact page the same way.
    auto page = PlayPuzzlePage::open("300");
    StartClass::windows->addChild(page);
    // Dropped before the back key, so that the display list and the pending load are left as the
    // owners.
    page.reset();
    EXPECT_EQ(back(), "PlayPuzzlePage.close");
    settle();
    EXPECT_FALSE(atlasLoaded("EducationFact300"));
    // The page's animation data is stored apart from its atlas and has to be released as well.
    EXPECT_FALSE(AssetsStorage::manager->getObject("puzzle_animation_stone_age"));
    EXPECT_FALSE(LoadingScreen::isShown());
}

// A cover has three states: OPEN for a won piece, AVAILABLE when the stored level has reached the
// piece's level, and CLOSE otherwise. The test moves one puzzle through them by saving pieces and
// levels, and builds a new view after each change.
TEST_F(MenuScreensTest, GalleryCoversFollowTheWonPiecesAndTheStoredLevel) {
    auto& puzzles = *Options::puzzleModel;
    puzzles.savePuzzlePart("100", "101");
    {
        PuzzleView view("100");
        // Parts are numbered from 1, so part(1) is piece 101 and part(9) is piece 109. A single
        // won piece is still counted here; its cover is merely transparent.
        ASSERT_EQ(view.coverCount(), 9);
        EXPECT_EQ(view.part(1)->state(), PuzzlePartView::OPEN) << "won";
        EXPECT_FLOAT_EQ(view.part(1)->cover()->alpha(), 0);
        EXPECT_EQ(view.part(2)->state(), PuzzlePartView::AVAILABLE) << "level 4 is reached";
        EXPECT_TRUE(view.part(2)->playButton()->visible());
        EXPECT_EQ(view.part(3)->state(), PuzzlePartView::CLOSE) << "level 5 is not";
        EXPECT_FALSE(view.part(3)->playButton()->visible());
        // The label does not exist at all until the picture is complete, so it is null and not
        // just hidden.
        EXPECT_EQ(view.labelNew(), nullptr);
        view.dispose();
    }
    // A piece that no entry lists has no level and never offers level "0".
    PuzzlePartView unlisted(1, "900", 540, 420);
    EXPECT_EQ(unlisted.level(), "0");
    EXPECT_EQ(unlisted.state(), PuzzlePartView::CLOSE);
    unlisted.dispose();
    // Reaching level 5 shows the button on the next opening.
    Options::progressModel->saveCurrentLevel("5");
    PuzzleView later("100");
    EXPECT_EQ(later.part(3)->state(), PuzzlePartView::AVAILABLE);
    later.dispose();
    // All nine: no covers, no glow, no frame, the label "new" until the fact page opened.
    for (int k = 2; k <= 9; ++k) puzzles.savePuzzlePart("100", std::to_string(100 + k));
    // This page stands on its own and is not one of the gallery's pages opened below, so the test
    // disposes it itself.
    PuzzlePageView page("100");
    EXPECT_EQ(page.view()->coverCount(), 0);
    EXPECT_FALSE(page.view()->glow()->visible());
    EXPECT_FALSE(page.view()->frame()->visible());
    ASSERT_NE(page.view()->labelNew(), nullptr);
    ASSERT_NE(page.playButton(), nullptr);
    auto gallery = PuzzleMenu::open("");
    StartClass::windows->addChild(gallery);
    ASSERT_TRUE(built<PuzzleMenu>());
    trigger(page.playButton());
    EXPECT_FALSE(page.view()->labelNew()->visible());
    // The mark is stored in the puzzle model, which is why the view built next has no label at
    // all, while the one already open only hides its own.
    EXPECT_TRUE(puzzles.isPlaying("100"));
    ASSERT_NE(PlayPuzzlePage::inst, nullptr);
    EXPECT_EQ(PlayPuzzlePage::inst->puzzleID(), "100");
    PuzzleView again("100");
    EXPECT_EQ(again.labelNew(), nullptr);
    again.dispose();
    page.dispose();
}

TEST_F(MenuScreensTest, GalleryPagesDotsAndTheBackKeyWithAFactPageOnTop) {
    // The empty origin decides what closing does: the map opens at the end of this test, whereas a
    // gallery opened with FROM_WIN_WINDOW leaves the map closed.
    auto gallery = PuzzleMenu::open("");
    StartClass::windows->addChild(gallery);
    ASSERT_TRUE(built<PuzzleMenu>());
    auto* list = gallery->list();
    ASSERT_EQ(list->count(), static_cast<int>(Options::configModel->puzzle.puzzles().size()));
    // Dot and page 3 are used below and counting starts at 0, so at least four puzzles are needed.
    ASSERT_GE(list->count(), 4);
    EXPECT_EQ(list->page(0)->pictureID(), "100");
    // Dot 3 moves the row to page 3; the dots follow.
    gallery->dots()->item(3)->dispatchEventWith(PuzzleIndicator::SELECT, true, 3);
    EXPECT_EQ(list->currentIndex(), 3);
    // The row's index changes at once, but the dots grow and shrink over some frames: 1 for the
    // chosen one, 0 for the others, once finished.
    run->frames(20);
    EXPECT_FLOAT_EQ(gallery->dots()->item(3)->selected()->scaleX(), 1);
    EXPECT_FLOAT_EQ(gallery->dots()->item(0)->selected()->scaleX(), 0);
    // A swipe right goes back one page.
    run->runtime->touch(rt::TouchPhase::Began, 200, 300);
    // A swipe without a Moved in between counts as well, by the distance from start to end: 400 px
    // to the right, from page 3 to page 2.
    run->runtime->touch(rt::TouchPhase::Ended, 600, 300);
    EXPECT_EQ(list->currentIndex(), 2);

    for (int k = 1; k <= 9; ++k) Options::puzzleModel->savePuzzlePart("200", std::to_string(200 + k));
    auto fact = PlayPuzzlePage::open("200");
    StartClass::windows->addChild(fact);
    ASSERT_TRUE(built<PlayPuzzlePage>());
    EXPECT_EQ(fact->head()->line(), "fact02");
    EXPECT_EQ(back(), "PlayPuzzlePage.close");
    EXPECT_EQ(PuzzleMenu::inst, gallery.get()) << "the gallery stays under the fact page";
    EXPECT_EQ(back(), "PuzzleMenu.close");
    // The test's own reference goes, and the list pointer taken from the gallery must not be used
    // after this.
    gallery.reset();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); })) << "closing opens the map";
}

// The gallery's recogniser hears the whole stage; a swipe over the fact page must not
// turn the gallery beneath it, which shows again as it was when the page closes.
TEST_F(MenuScreensTest, ASwipeOnTheFactPageLeavesTheGalleryAsItWas) {
    for (int k = 1; k <= 9; ++k) Options::puzzleModel->savePuzzlePart("100", std::to_string(100 + k));
    auto gallery = PuzzleMenu::open("");
    StartClass::windows->addChild(gallery);
    ASSERT_TRUE(built<PuzzleMenu>());
    auto* list = gallery->list();
    // The fact page is opened through the gallery's own button, which a picture shows once its
    // nine pieces are won.
    trigger(list->page(0)->playButton());
    ASSERT_TRUE(built<PlayPuzzlePage>());
    // Left, right, left, each well over 256 px: 412, 388, 412. Had the gallery followed them, it
    // would have gone 0, 1, 0, 1 and ended on page 1. An even number of swipes would have hidden
    // that.
    for (float to : {100.f, 900.f, 100.f}) {
        touch(rt::TouchPhase::Began, 512, 320);
        touch(rt::TouchPhase::Moved, to, 320);
        touch(rt::TouchPhase::Ended, to, 320);
    }
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(back(), "PlayPuzzlePage.close");
    // Without the page on top the same swipe turns the row.
    touch(rt::TouchPhase::Began, 512, 320);
    touch(rt::TouchPhase::Moved, 100, 320);
    touch(rt::TouchPhase::Ended, 100, 320);
    // The same 412 px to the left now counts, which also shows that the gallery's recogniser is
    // working again after the page has closed.
    EXPECT_EQ(list->currentIndex(), 1);
}

TEST_F(MenuScreensTest, FactPagesShowTheirSkeletonsTextAndVoice) {
    // The string checks compare the characters and not the pointers. The two facts share one text
    // but each has its own voice line.
    EXPECT_STREQ(PlayPuzzlePage::factOf("200")->text, PlayPuzzlePage::factOf("700")->text);
    EXPECT_STRNE(PlayPuzzlePage::factOf("200")->voice, PlayPuzzlePage::factOf("700")->voice);
    // An id without a fact gives null, and the page has to cope with it: the last case below opens
    // "900" and expects no skeletons and a silent head.
    EXPECT_EQ(PlayPuzzlePage::factOf("900"), nullptr);
    struct Case {
        const char* id;
        int skeletons;
        float textScale;
        // A text scale of 0 makes the box vanish. In the row without skeletons the scale is not
        // checked, and an empty voice means that the head stays quiet.
        const char* voice;
    } cases[] = {{"100", 2, 0.5f, "fact01"}, {"800", 1, 0.f, ""}, {"900", 0, 0, ""}};
    for (const auto& c : cases) {
        auto page = PlayPuzzlePage::open(c.id);
        StartClass::windows->addChild(page);
        ASSERT_TRUE(built<PlayPuzzlePage>()) << c.id;
        ASSERT_EQ(page->skeletonCount(), c.skeletons) << c.id;
        for (int i = 0; i < c.skeletons; ++i) {
            auto track = page->skeleton(i)->state().getCurrent(0);
            ASSERT_NE(track, nullptr);
            // Puzzle 800 names its opening animation differently from the other case with
            // skeletons.
            EXPECT_EQ(track->name(), std::string(c.id) == "800" ? "animation" : "start");
            EXPECT_FLOAT_EQ(page->skeleton(i)->scaleX(), 0.5f);
        }
        if (c.skeletons) {
            EXPECT_FLOAT_EQ(page->textBox()->scaleX(), c.textScale);
        }
        EXPECT_EQ(page->head()->line(), c.voice);
        EXPECT_EQ(page->head()->isTalk(), *c.voice != 0);
        // The page is the head's one owner: closing it mid-line stops the line.
        auto head = std::static_pointer_cast<MenuHead>(page->head()->self());
        page->close();
        EXPECT_TRUE(head->isDisposed());
        EXPECT_FALSE(head->isTalk());
        EXPECT_FALSE(atlasLoaded(std::string("EducationFact") + c.id));
    }
}

// Opens the gallery twice from the win window, at the stored level 4 and then at level 9. The head
// is there both times, but only the first time does it speak, show the finger and block swiping.
TEST_F(MenuScreensTest, GalleryTutorialFromTheWinWindowSpeaksOnlyEarlyInTheGame) {
    Options::puzzleModel->savePuzzlePart("100", "101");  // the one piece won so far
    auto early = PuzzleMenu::open(PuzzleMenu::FROM_WIN_WINDOW);
    StartClass::windows->addChild(early);
    ASSERT_TRUE(built<PuzzleMenu>());
    ASSERT_NE(early->head(), nullptr);
    EXPECT_EQ(early->head()->line(), "t102");
    EXPECT_TRUE(early->tutorialShown());
    EXPECT_FALSE(early->dots()->touchable());
    // 500 px would be enough to turn the page, so the index staying at 0 is owed to the tutorial.
    run->runtime->touch(rt::TouchPhase::Began, 800, 300);
    run->runtime->touch(rt::TouchPhase::Ended, 300, 300);
    EXPECT_EQ(early->list()->currentIndex(), 0) << "no swipes while the finger shows";
    early->hideTutorial();
    EXPECT_TRUE(early->dots()->touchable());
    // The finger's skeleton is given back as soon as the tutorial hides, while the gallery is
    // still open.
    EXPECT_EQ(holds("Fingers"), 0);
    early->close();
    early.reset();
    EXPECT_EQ(StartClass::menu(), nullptr) << "closing returns to the win window, not the map";

    Options::progressModel->saveCurrentLevel("9");
    auto late = PuzzleMenu::open(PuzzleMenu::FROM_WIN_WINDOW);
    StartClass::windows->addChild(late);
    ASSERT_TRUE(built<PuzzleMenu>());
    ASSERT_NE(late->head(), nullptr) << "the head shows";
    EXPECT_EQ(late->head()->line(), "");
    EXPECT_FALSE(late->tutorialShown());
    EXPECT_EQ(holds("SoundHead"), 1) << "the gallery's own head";
    late->close();
    // The test still holds the gallery here, so the release comes from close() and not from the
    // destructor.
    EXPECT_EQ(holds("SoundHead"), 0) << "released with the gallery";
}

// Goes through the three ways the intro can end: skipped under the root's callback, skipped under
// the test's callback, and played through. After each, the holder count of every skeleton has to
// be back at 0; a missing release would leave 1.
TEST_F(MenuScreensTest, IntroSkippedInSceneTwoEndsOnceAndReleasesEachSkeletonOnce) {
    // Replayed from the map: its end opens the title screen, which disposes it.
    StartClass::openMenu();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    StartClass::menu()->dispatchEventWith(Menu::CLICK_VIDEO);
    ASSERT_TRUE(run->until([] { return StartClass::introScene() && StartClass::introScene()->built(); }));
    // A plain pointer that is good only until skip(), because the root disposes the scene inside
    // that call.
    auto* replay = StartClass::introScene();
    for (const char* name : IntroScene::NAMES) EXPECT_EQ(holds(name), 1) << name;
    EXPECT_FLOAT_EQ(replay->skeleton(0)->scaleX(), 640.f / 1076);
    ASSERT_TRUE(run->until([&] { return replay->state() == "scene2"; }));
    replay->skip();  // the root's callback disposes the scene at once
    ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    EXPECT_EQ(StartClass::introScene(), nullptr);
    for (const char* name : IntroScene::NAMES) EXPECT_EQ(holds(name), 0) << name;

    // Skipped in "scene2" with a callback of our own: frozen where it stands, the
    // callback once, and neither a second skip nor time brings another state.
    int calls = 0;
    // Both flags start at the opposite of what is expected, so a callback that never ran fails the
    // checks.
    bool frozen = false, skipTouchable = true;
    // Declared ahead of its value because the callback refers to the variable. It captures by
    // reference and owns nothing, so the scene does not keep itself alive.
    std::shared_ptr<IntroScene> skipped;
    skipped = std::make_shared<IntroScene>([&] {
        ++calls;
        frozen = skipped->skeleton(1)->state().timeScale == 0;
        skipTouchable = skipped->skipButton()->touchable();
    });
    StartClass::container->addChild(skipped);
    skipped->open();
    ASSERT_TRUE(run->until([&] { return skipped->state() == "scene2"; }));
    run->frames(3);
    skipped->skip();
    skipped->skip();
    // Long enough for a scene that was still running to move on or to report its end again.
    run->frames(120);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(frozen);
    EXPECT_FALSE(skipTouchable);
    EXPECT_EQ(skipped->state(), "scene2");
    // Removal with true also disposes the scene, and that is what releases its skeletons.
    skipped->removeFromParent(true);
    skipped.reset();
    for (const char* name : IntroScene::NAMES) EXPECT_EQ(holds(name), 0) << name;

    // Played to its end: the callback runs once, and a skip afterwards does nothing.
    calls = 0;
    auto scene = std::make_shared<IntroScene>([&] { ++calls; });
    StartClass::container->addChild(scene);
    scene->open();
    std::vector<std::string> states;
    // The condition doubles as a recorder: it notes a state only when it differs from the last one
    // noted, which gives each state once and in order. It does so before asking whether the scene
    // has ended, so the final "dispose" is on the list too.
    ASSERT_TRUE(run->until([&] {
        if (states.empty() || states.back() != scene->state()) states.push_back(scene->state());
        return scene->ended();
    }));
    EXPECT_EQ(states, (std::vector<std::string>{"scene1", "scene2", "scene3", "scene4", "dispose"}));
    scene->skip();
    run->frames(30);
    EXPECT_EQ(calls, 1);
    scene->removeFromParent(true);
    for (const char* name : IntroScene::NAMES) EXPECT_EQ(holds(name), 0) << name;
}

TEST_F(MenuScreensTest, ScienceSceneShowsTheLaboratoryAndItsSkipLeadsBackToTheMap) {
    StartClass::openMenu();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    // The payload is wrapped as std::string on purpose; a bare literal would travel as a character
    // pointer, which is a different type.
    StartClass::menu()->dispatchEventWith(Menu::CLICK_SCIENCE, false, std::string("science_123"));
    auto* scene = StartClass::scienceScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(LoadingScreen::isShown()) << "built at once, the overlay hidden";
    // The child is looked up by its exact name, including the odd space.
    auto lab = scene->childByName("cut_ scene copy");
    ASSERT_NE(lab, nullptr);
    // Both boxes are in screen coordinates, so they compare directly with the 1024 x 640 screen:
    // centre at 512, right edge at 1024, bottom at 640.
    const auto l = lab->bounds(nullptr);
    EXPECT_NEAR(l.height, 640, 0.5) << "the laboratory fills the screen's height";
    EXPECT_NEAR(l.x + l.width / 2, 512, 0.5);
    const auto s = scene->skipButton()->bounds(nullptr);
    EXPECT_NEAR(s.right(), 1024, 0.5) << "flush with the right edge";
    EXPECT_NEAR(s.bottom(), 640, 0.5) << "and with the bottom";
    trigger(scene->skipButton());
    EXPECT_TRUE(LoadingScreen::isShown());
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(StartClass::scienceScene(), nullptr);
}

TEST_F(MenuScreensTest, BackKeyOnTheWinWindowsRateUsDialogGoesOnWhereTheWindowWasGoing) {
    // A won level whose home exit meets the rate-us gate: the faded win window lies
    // beneath the dialog, taking no touches. The back key goes home, as the window was.
    Options::settingsModel->saveIsNeedRateUs(true);
    StartClass::changeLevel(LevelRef{2}, true);
    ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }));
    // Enough finished games for the gate to fire on the way home; it puts the counter back to 0,
    // which is checked below.
    Options::countGame = 10;
    Game::initWinLoseWindow(true, "", true);
    ASSERT_NE(Options::winWindow, nullptr);
    EXPECT_EQ(back(), "WinWindow.onHome");
    // The dialog does not come straight from the back key, so frames have to pass until it opens.
    ASSERT_TRUE(run->until([] { return RateUsMenu::isOpen(); }));
    EXPECT_EQ(Options::countGame, 0) << "the gate fired";
    EXPECT_NE(Options::winWindow, nullptr) << "the faded window waits under the dialog";
    EXPECT_EQ(back(), "RateUsMenu.onBack");
    EXPECT_EQ(RateUsMenu::inst, nullptr);
    // Home was where the window was heading before the dialog came up, so closing the dialog has
    // to finish that move: the map opens, and game and window are gone.
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_EQ(Options::winWindow, nullptr);
    EXPECT_TRUE(Options::settingsModel->isNeedRateUs()) << "only OK clears the prompt";
}

TEST_F(MenuScreensTest, ACoversLevelButtonOverTheWinWindowFadesTheWindowBeforeTheMapOpensAtThatLevel) {
    StartClass::changeLevel(LevelRef{2}, true);
    ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }));
    Game::initWinLoseWindow(true, "", true);
    ASSERT_NE(Options::winWindow, nullptr);
    auto gallery = PuzzleMenu::open(PuzzleMenu::FROM_WIN_WINDOW);
    StartClass::windows->addChild(gallery);
    ASSERT_TRUE(built<PuzzleMenu>());
    auto* part = gallery->list()->page(0)->view()->part(2);  // piece 102 of level 4, reached
    ASSERT_EQ(part->state(), PuzzlePartView::AVAILABLE);
    // Without the test's reference the gallery can be freed inside the trigger, so the part
    // pointer must not be used once the button has fired.
    gallery.reset();
    trigger(part->playButton());
    EXPECT_EQ(PuzzleMenu::inst, nullptr) << "the gallery goes at once";
    EXPECT_NE(Options::winWindow, nullptr) << "the win window fades out first";
    // No frame has passed yet, so the window is still there and the map is not. The map may come
    // only after the fade, which the wait below covers.
    EXPECT_EQ(StartClass::menu(), nullptr);
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    EXPECT_EQ(Game::inst(), nullptr);
    EXPECT_EQ(Options::winWindow, nullptr);
}

TEST_F(MenuScreensTest, NextAfterTheLastLevelOpensTheCrossPromotionOverTheLiveWinWindow) {
    StartClass::changeLevel(LevelRef{2}, true);
    ASSERT_TRUE(run->until([] { return Game::inst() && Game::inst()->built(); }));
    // With the limit lowered to the level being played, the next step finds no further level and
    // takes the cross-promotion branch.
    Menu::MAX_LVL_COUNT = 2;  // level 2 stands for the last one
    Game::initWinLoseWindow(true, "", true);
    ASSERT_NE(Options::winWindow, nullptr);
    Options::winWindow->onCloseWindow();  // the background tap, as next
    ASSERT_TRUE(built<CrossPromoMenu>());
    EXPECT_EQ(CrossPromoMenu::inst->parent(), StartClass::windows.get());
    EXPECT_EQ(back(), "CrossPromoMenu.close");
    EXPECT_NE(Options::winWindow, nullptr) << "the win window is there again";
    // The game also has to be alive, since the window that comes back still belongs to it.
    EXPECT_NE(Game::inst(), nullptr);
}

// The star gate's quiz answered by taps on the screen: a wrong row turns "false", the
// right one answers the gate's one question and opens the gate.
TEST_F(MenuScreensTest, QuizRowsTakeTapsOnTheScreen) {
    // One gate with one question. The answer is the id "2", not the position: it is the row at
    // index 1, with the text "0". The data is set before init(), so that the manager starts from
    // this gate.
    Options::configModel->setData(engine::formats::Value::parse(R"({
      "blocker": {"1": {"lvl": "4", "questions": ["q1"]}},
      "questions": {"q1": {"question": "Water freezes at?", "answer": "2",
        "answers": [{"id": "1", "text": "10"}, {"id": "2", "text": "0"}, {"id": "3", "text": "50"}, {"id": "4", "text": "100"}]}}})"));
    Options::blockerManager->init();
    Options::blockerManager->showBlockerWindowByID("1");
    ASSERT_TRUE(built<BlockerWindow>());
    auto* quiz = BlockerWindow::inst->questions();
    // Rows are counted from 0 while the answer ids start at 1. The box is read at each tap, so it
    // fits wherever the row stands at that moment.
    auto tapRow = [&](int i) {
        const auto box = quiz->rows()[static_cast<std::size_t>(i)]->bounds(nullptr);
        tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    // A wrong answer marks its row but neither closes the quiz nor opens the gate, so the same
    // quiz can take the second tap.
    tapRow(0);
    EXPECT_EQ(quiz->rows()[0]->look(), "false");
    EXPECT_EQ(Options::blockerModel->getStateBlocker("1"), "locked");
    tapRow(1);
    // The two states are spelled differently, "locked" in lower case and "Unlocked" with a
    // capital, and the comparison is exact.
    EXPECT_EQ(Options::blockerModel->getStateBlocker("1"), "Unlocked");
    EXPECT_EQ(BlockerWindow::inst, nullptr) << "the answered quiz closes";
}
