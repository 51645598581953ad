// The level windows, the top panel, the level map and the screens around the levels at
// 1024 x 640 and 640 x 1024: the elements a player reads or taps (texts by their laid-out
// glyphs, buttons, counters, bubbles, pictures) each lie on the screen and no two of them
// overlap. Each case writes layout_<screen>_<w>x<h>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/menu/MapPanels.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/MenuHead.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleIndicator.h"
#include "UIControls/menu/PuzzleList.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/PuzzlePageView.h"
#include "UIControls/menu/RateStarsUI.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "UIControls/menu/SettingsToggles.h"
#include "UIControls/menu/SlidingRow.h"
#include "game/hero/HeroInMenu.h"
#include "UIControls/panels/AtomsPanel.h"
#include "UIControls/panels/PuzzlePanel.h"
#include "UIControls/panels/SmallLightPanel.h"
#include "UIControls/panels/TopPanel.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/LoseWindow.h"
#include "UIControls/window/PauseWindow.h"
#include "UIControls/window/SoundButtons.h"
#include "UIControls/window/StartWindow.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Log.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/layers/LevelLayers.h"
#include "managers/PuzzleManager.h"
#include "models/PuzzleModel.h"
#include "page/StartClass.h"
#include "tests/common/GameRun.h"
#include "tests/common/GlFixture.h"
#include "tests/src/game/LevelRun.h"

namespace tristate {
namespace {

namespace display = engine::display;

// The test parameter: the screen in pixels. The fixture's GL surface and the game run inside it
// both take this size, so the measured boxes and the pixels read back share one coordinate range.
struct Size {
    int w, h;
};

// Climbs from the object through its parents, since hiding an ancestor hides everything under it
// while the object's own flags stay as they were. A null pointer counts as shown, so callers must
// test for null first.
bool shown(const display::DisplayObject* o) {
    for (; o; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return true;
}

// What a shown object draws on the stage: the glyphs of a text, the union of a container's
// shown pieces (an invisible touch quad draws nothing).
display::Rect drawn(display::DisplayObject& o) {
    display::Rect r{};
    // Tells "no piece yet" from a real box. Joining the first piece with the zero rectangle would
    // stretch the result to the stage's origin: a piece at 300, 200 of 50 x 40 would come out as
    // 0, 0 - 350, 240.
    bool any = false;
    auto add = [&](display::Rect b) {
        // A nested container that draws nothing returns the zero rectangle, and dropping it here
        // keeps it from pulling the union to the origin.
        if (b.width <= 0 || b.height <= 0) return;
        if (!any) {
            r = b, any = true;
            return;
        }
        const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
        // Rect holds a corner and a size, so the union is built from the smaller left and top and
        // the larger right and bottom: spans 10-50 and 40-90 give x = 10 and width = 80.
        r = {x0, y0, std::max(r.right(), b.right()) - x0, std::max(r.bottom(), b.bottom()) - y0};
    };
    // Tests the object's own flags only; its ancestors are the business of shown(). The recursion
    // repeats this test at each level, so a hidden branch adds nothing to its container's box.
    if (!o.visible() || o.alpha() <= 0) return r;
    // The text test stands before the container test, so an object that is both is measured by its
    // glyphs and not by its children.
    if (auto* text = dynamic_cast<display::TextField*>(&o)) {
        if (text->text().empty()) return r;
        const auto t = text->textBounds();
        // textBounds() is in the text's own space and has to be brought into the space that
        // bounds(nullptr) uses for pictures below, or the boxes could not be compared.
        const auto m = text->transformationMatrixTo(nullptr);
        const auto a = m.apply(t.x, t.y), b = m.apply(t.right(), t.bottom());
        // Mirroring can swap the two mapped corners, hence the minimum and the absolute
        // difference. Two corners are enough as long as the transform keeps the edges upright and
        // level, as moves and scales do.
        add({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    } else if (auto* c = dynamic_cast<display::DisplayObjectContainer*>(&o)) {
        for (const auto& child : c->children()) add(drawn(*child));
    } else {
        add(o.bounds(nullptr));
    }
    return r;
}

// One labelled element: what its objects draw together (the goal's ring and the picture
// it holds are one element).
// A scrolling element (the about screen's column) has to lie within the screen's width only.
struct Element {
    // Used in failure messages only, so two elements may carry the same label, as the two "goal"
    // titles of the start window do.
    std::string label;
    // Borrowed pointers: the screen that owns the objects has to stay open until check() returns.
    // A null entry is a failure there, so optional parts must be left out of the list instead.
    std::vector<display::DisplayObject*> objects;
    bool scrolls = false;
    Element(std::string l, display::DisplayObject* o, bool s = false) : label(std::move(l)), objects{o}, scrolls(s) {}
    Element(std::string l, std::vector<display::DisplayObject*> o) : label(std::move(l)), objects(std::move(o)) {}
};

// Prints left, top - right, bottom for failure messages. The numbers are cut to whole pixels while
// the checks compare floats, so a box printed as ending at 1025 may really end at 1025.7 and fail.
std::string text(const display::Rect& r) {
    return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " - " + std::to_string(int(r.right())) + ", " +
           std::to_string(int(r.bottom())) + "]";
}

class LayoutGl : public testsupport::GlFixture, public ::testing::WithParamInterface<Size> {
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam() can already be used
    // in this initialiser.
    LayoutGl() : GlFixture(GetParam().w, GetParam().h) {}

    // Draws the screen, writes it, and checks its shown elements (hidden ones are skipped;
    // a missing one fails).
    void check(const std::string& screen, const std::vector<Element>& elements) {
        const std::string name = "layout_" + screen + "_" + std::to_string(width) + "x" + std::to_string(height);
        // The drawing comes first because the picture written below is taken from the pixels it
        // leaves behind, and covered() relies on the same drawing.
        draw(*Main::framework());
        ASSERT_TRUE(engine::render::GlRenderer::writePng(name + ".png", width, height, pixels));
        std::vector<std::pair<std::string, display::Rect>> boxes;
        for (const auto& e : elements) {
            display::Rect r{};
            for (auto* object : e.objects) {
                // Must come before shown(), which would let a null through. A fatal assertion in
                // this helper returns from check() only; the calling test goes on.
                ASSERT_NE(object, nullptr) << name << ": " << e.label;
                if (!shown(object)) continue;
                const auto b = drawn(*object);
                if (b.width <= 0) continue;
                // Here a width of 0 stands for "no piece yet", as the flag does in drawn(); the
                // test above has already dropped pieces without width, so a stored box cannot be
                // mistaken for an empty one.
                if (r.width <= 0) {
                    r = b;
                    continue;
                }
                const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
                r = {x0, y0, std::max(r.right(), b.right()) - x0, std::max(r.bottom(), b.bottom()) - y0};
            }
            // An element with nothing on show gets no box and takes part in neither test. This
            // lets checkStart() name the parts of both goal tabs whatever the level's mode is.
            if (r.width <= 0) continue;
            boxes.emplace_back(e.label, r);
            // One pixel of slack on each side absorbs rounding: at a width of 1024 a box from -0.8
            // to 1024.6 passes and one that begins at -1.5 fails.
            const bool across = r.x >= -1 && r.right() <= width + 1, down = r.y >= -1 && r.bottom() <= height + 1;
            EXPECT_TRUE(across && (down || e.scrolls)) << name << ": " << e.label << " leaves the screen: " << text(r);
        }
        // Starting j after i compares each pair once and no box with itself. Scrolling elements
        // are compared too; they are excused from the vertical screen limit only.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const auto &a = boxes[i].second, &b = boxes[j].second;
                // The depth of the overlap along x, negative when there is a gap: spans 100-200
                // and 190-260 give 200 - 190 = 10. Boxes collide only when both depths exceed one
                // pixel, so neighbours that share an edge, or stand one above the other, pass.
                const float dx = std::min(a.right(), b.right()) - std::max(a.x, b.x);
                const float dy = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
                EXPECT_FALSE(dx > 1 && dy > 1)
                    << name << ": " << boxes[i].first << " " << text(a) << " overlaps " << boxes[j].first << " " << text(b);
            }
    }
    // Expects a built level, since the panel is taken from TopPanel::inst().
    void topPanel(const std::string& screen) {
        auto* panel = TopPanel::inst();
        ASSERT_NE(panel, nullptr);
        panel->showHintButton();  // as in a level with hints: its place is taken too
        std::vector<Element> elements = {{"pause", panel->pauseButton()},
                                         {"clock", panel->timeText().get()},
                                         {"hint", panel->hintButton()},
                                         {"head", panel->head()},
                                         {"puzzles", panel->puzzlePanel()}};
        // Which of the two counters exists depends on the level, and check() fails on null, so
        // each is added only when the panel has it.
        if (panel->atomsPanel()) elements.push_back({"atoms", panel->atomsPanel()});
        if (panel->smallLightPanel()) elements.push_back({"fireflies", panel->smallLightPanel()});
        check(screen, elements);
    }
    // Goes from a running level to the start window of the given level the way a player does: open
    // the map, wait until it is built and the old game is gone, then send the map its level click.
    static void startWindow(testsupport::LevelRun& run, const std::string& level) {
        StartClass::openMenu();
        ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
        StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, level);
        // The window exists before its play button reacts, so the wait is for playListening() and
        // not for the pointer alone. The pointer is tested first because the window is absent
        // during the earlier frames.
        ASSERT_TRUE(run.until([] { return Options::startWindow && Options::startWindow->playListening(); }));
        run.frames(10);
    }
    // The stage shows art, not bare black, at the corners and the middles of the edges.
    void covered(const std::string& screen) {
        // The points lie two pixels inside the edges, mirrored on the far side: at 1024 x 640 the
        // corners are 2 and 1021 across, 2 and 637 down. No drawing happens here, so call it right
        // after the check() of the same screen.
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{width - 3, 2}, std::pair{2, height - 3},
                                   std::pair{width - 3, height - 3}, std::pair{width / 2, 2}, std::pair{width / 2, height - 3},
                                   std::pair{2, height / 2}, std::pair{width - 3, height / 2}}) {
            const auto c = at(x, y);
            // Adds up the three channels, so dark art still counts: 11 in each gives 33 and
            // passes, while black gives 0 and fails.
            EXPECT_GT(c.r + c.g + c.b, 30) << screen << ": bare stage at " << x << ", " << y;
        }
    }
    // The caller must have waited for Options::pauseWindow, which is used here without a test. The
    // home, replay and resume buttons belong to BottomPanel, not to the window, and so are listed
    // from there.
    void checkPause(const std::string& screen) {
        auto* w = Options::pauseWindow;
        auto* panel = BottomPanel::inst();
        ASSERT_NE(panel, nullptr);
        std::vector<Element> elements = {{"level", w->levelTitle()},
                                         {"equals", w->equalsText()},
                                         {"star", w->starPicture()},
                                         {"sound", w->soundButtons()->soundButton.get()},
                                         {"music", w->soundButtons()->musicButton.get()},
                                         {"home", panel->homeButton.get()},
                                         {"replay", panel->replayButton.get()},
                                         {"resume", panel->playButton.get()}};
        // These three depend on the level's mode; one run with atoms and one with fireflies cover
        // them between them.
        if (w->countText()) elements.push_back({"firefly count", w->countText()});
        if (w->atomsView()) elements.push_back({"atoms", w->atomsView()});
        if (w->fireflyPicture()) elements.push_back({"firefly", w->fireflyPicture()});
        check(screen, elements);
    }
    // Works like checkPause() and needs Options::loseWindow to be open. The resume button is not
    // listed, and the rescued, slash and total texts are separate elements, so a wide number that
    // runs into the slash is reported.
    void checkLose(const std::string& screen) {
        auto* w = Options::loseWindow;
        auto* panel = BottomPanel::inst();
        ASSERT_NE(panel, nullptr);
        std::vector<Element> elements = {{"level", w->levelTF()},
                                         {"title", w->loseTF()},
                                         {"home", panel->homeButton.get()},
                                         {"replay", panel->replayButton.get()}};
        if (w->leftNumTF()) elements.push_back({"rescued", w->leftNumTF()});
        if (w->centerTF()) elements.push_back({"slash", w->centerTF()});
        if (w->rightNumTF()) elements.push_back({"total", w->rightNumTF()});
        if (w->smallLightImage()) elements.push_back({"firefly", w->smallLightImage()});
        check(screen, elements);
    }
    // The pause window from the top panel's pause button, then, resumed, the lose window.
    void pauseAndLose(const std::string& level, const std::string& mode, const std::string& screen) {
        engine::setLogEcho(false);
        testsupport::LevelFolder folder;
        testsupport::LevelRun run(folder.path, level, mode, TRISTATE_SAMPLE_ASSETS, "7", width, height);
        ASSERT_TRUE(run.untilBuilt());
        run.frames(5);
        ASSERT_NE(TopPanel::inst(), nullptr);
        TopPanel::inst()->pauseButton()->dispatchEventWith(display::events::kTriggered, true);
        // Waits for full opacity because shown() accepts any alpha above zero, and a half-faded
        // window would be checked and written to the picture as if it were finished.
        ASSERT_TRUE(run.until([] { return Options::pauseWindow && Options::pauseWindow->contentLayer()->alpha() >= 1; }));
        run.frames(10);
        checkPause("pause_" + screen);
        Options::pauseWindow->onResumeButtonTriggered();
        // The pause window has to be gone before the lose window is opened: both checks take their
        // buttons from BottomPanel::inst(), which must by then be the lose window's.
        ASSERT_TRUE(run.until([] { return !Options::pauseWindow; }));
        Game::initWinLoseWindow(false);
        ASSERT_TRUE(run.until([] { return Options::loseWindow && Options::loseWindow->loseTF(); }));
        run.frames(90);  // the content fade
        checkLose("lose_" + screen);
        engine::setLogEcho(true);
    }
    // Run it after startWindow(), which guarantees the window. The ring and the goal pictures
    // inside it are joined into one element, since as separate ones they would be reported as
    // overlapping.
    void checkStart(const std::string& screen) {
        auto* w = Options::startWindow;
        check(screen, {{"level", w->levelTextField()},
                       {"goal", w->normalTab()->titleText()},
                       {"goal", w->smallLightTab()->titleText()},
                       {"goal ring", {w->starBubble(), w->normalTab()->goalPicture(), w->smallLightTab()->goalPicture()}},
                       {"play", w->playButton()},
                       {"back", w->backButton()}});
    }
};

// Level 7 (atoms and a puzzle piece): the top panel; the win window with every atom and the
// piece taken (its title "AWESOME!", the molecule, the time and the puzzle bubble); the start
// window from the map.
TEST_P(LayoutGl, NormalLevelTopPanelWinAndStartWindows) {
    engine::setLogEcho(false);
    testsupport::LevelFolder folder;
    testsupport::LevelRun run(folder.path, "7", "NormalGameMode", TRISTATE_SAMPLE_ASSETS, "7", width, height);
    ASSERT_TRUE(run.untilBuilt());
    run.frames(5);
    topPanel("toppanel_atoms");

    ASSERT_NE(Options::hoPointLayer, nullptr);
    // The atoms and the piece are taken before the window opens, so that it is built from the
    // finished state.
    for (auto& atom : Options::hoPointLayer->someArr) atom->changeState(HOPoint::PICKED_UP);
    Options::puzzleManager->collectPuzzleItem(1);
    Game::initWinLoseWindow(true, "", true);
    run.frames(120);  // the content fade and the bubble's count
    auto* win = Options::winWindow;
    ASSERT_NE(win, nullptr);
    auto* panel = BottomPanel::inst();
    ASSERT_NE(panel, nullptr);
    // Only the normal tab is listed, as this level has atoms and no fireflies. The next button
    // takes the place that resume has in the pause window.
    check("win", {{"level", win->levelTextField()},
                  {"goal", win->normalTab()->titleText()},
                  {"goal ring", {win->starBubble(), win->normalTab()->goalPicture()}},
                  {"time", win->timeText()},
                  {"puzzle bubble", win->puzzleBubble()},
                  {"home", panel->homeButton.get()},
                  {"replay", panel->replayButton.get()},
                  {"next", panel->nextButton.get()}});

    // The same run goes on from the won level to the map, so this also covers leaving a level
    // while its win window is open.
    startWindow(run, "7");
    checkStart("start_atoms");
    engine::setLogEcho(true);
}

// Level 4 (fireflies and a puzzle piece): the top panel and the start window.
TEST_P(LayoutGl, FireflyLevelTopPanelAndStartWindow) {
    engine::setLogEcho(false);
    testsupport::LevelFolder folder;
    testsupport::LevelRun run(folder.path, "4", "SmallLightGameMode", TRISTATE_SAMPLE_ASSETS, "7", width, height);
    ASSERT_TRUE(run.untilBuilt());
    run.frames(5);
    topPanel("toppanel_fireflies");
    startWindow(run, "4");
    checkStart("start_fireflies");
    engine::setLogEcho(true);
}

// The level map: its fixed controls, the droplet and the level it stands on; scrolled to
// the first science picture; and at its right end, where its backgrounds cover the screen.
TEST_P(LayoutGl, LevelMap) {
    engine::setLogEcho(false);
    testsupport::LevelFolder folder;
    testsupport::LevelRun run(folder.path, "1", "NormalGameMode", TRISTATE_SAMPLE_ASSETS, "7", width, height);
    ASSERT_TRUE(run.untilBuilt());
    // Level 1 serves only as the way in: the map is opened by leaving it, and the wait lasts until
    // the map is built and the level is gone.
    StartClass::openMenu();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
    run.frames(45);  // the droplet's step onto the furthest level, if any
    Menu& map = *StartClass::menu();
    auto* bar = map.childByName("panel").get();
    // Read after the 45 frames on purpose. The droplet may step to another level in that time, and
    // an earlier lastLvlName() would name the one it left.
    auto* standsOn = map.levelItemDic().at(map.lastLvlName()).item.get();
    ASSERT_NE(bar, nullptr);
    // The controls on the bar (the bar itself is their backdrop, wider than the screen).
    std::vector<Element> fixed = {{"home", map.homeButton()}, {"puzzle button", map.puzzleButton()}};
    if (map.resetCasheButton()) fixed.push_back({"refresh", map.resetCasheButton()});  // desktop builds
    // Puts the fixed controls in front of a screen's own elements. The list is taken by value and
    // fixed is only copied from, so it can be used again for the next scroll position.
    auto with = [&](std::vector<Element> more) {
        more.insert(more.begin(), fixed.begin(), fixed.end());
        return more;
    };
    // The bar is in none of the element lists, so check() would not notice an item hidden beneath
    // it. y grows downwards: with the bar ending at 80, an item whose top is at 79 passes and one
    // at 78 fails.
    auto belowBar = [&](display::DisplayObject* o, const char* label) {
        EXPECT_GE(drawn(*o).y, drawn(*bar).bottom() - 1) << label << " lies under the map's top bar";
    };
    check("map", with({{"droplet", map.hero()}, {"its level", standsOn}}));
    belowBar(map.hero(), "the droplet");

    // Stays null when no child carries that name, and the assertion below then ends the test
    // before the pointer is used.
    LevelItem* science = nullptr;
    for (const auto& child : map.buttonContainer()->children())
        if (auto* item = dynamic_cast<LevelItem*>(child.get()); item && item->lvlName() == "science_123") {
            science = item;
            break;
        }
    ASSERT_NE(science, nullptr);
    // Brings the picture to the middle of the screen. With a width of 1024 an item at x = 2000
    // gives 512 - 2000 = -1488; one at x = 300 would give 212, which is held at 0 so the map is
    // not pulled away from its left end.
    map.updateContainersForValue(std::min(0.0, width / 2.0 - science->x()));
    check("map_science", with({{"science", science}}));
    belowBar(science, "the first science picture");

    // The offset at which the background's right edge meets the screen's: a background 5000 wide
    // on a 1024 screen gives -3976.
    const float end = width - map.bgImageContainer()->width();
    map.updateContainersForValue(end);
    check("map_end", fixed);
    // Looks at the right edge and the bottom, where a background that is too short or too low
    // would leave the stage bare. The brightness limit is the one covered() uses.
    for (const auto& [x, y] : {std::pair{width - 2, height - 2}, std::pair{width - 2, 2}, std::pair{width / 2, height - 2}}) {
        const auto c = at(x, y);
        EXPECT_GT(c.r + c.g + c.b, 30) << "bare stage at " << x << ", " << y;
    }
    engine::setLogEcho(true);
}

TEST_P(LayoutGl, PauseAndLoseWindowsOfAnAtomsLevel) { pauseAndLose("7", "NormalGameMode", "atoms"); }

// The route is the same as for the atoms level; the mode decides which optional counters and
// pictures the two windows hold.
TEST_P(LayoutGl, PauseAndLoseWindowsOfAFireflyLevel) { pauseAndLose("4", "SmallLightGameMode", "fireflies"); }

// The screens around the levels, each opened the way its button opens it: the title
// screen, settings over it, about over both; the puzzle gallery with a fact page over it;
// rate-us and cross-promotion.
class ScreensLayoutGl : public LayoutGl {
protected:
    void SetUp() override {
        LayoutGl::SetUp();
        // A fatal failure in the base SetUp() does not stop this one by itself, so it returns
        // before starting a game on a fixture that is not ready.
        if (HasFatalFailure()) return;
        engine::setLogEcho(false);
        std::filesystem::create_directories(folder.path / "Tovrel/offline");
        // The stream is a temporary and closes at the end of this statement, so the progress is
        // complete on disk before the game starts on the folder in the next one.
        std::ofstream(folder.path / "Tovrel/offline/progress.json") << "{\"currentLevel\": \"4\"}";
        run = std::make_unique<testsupport::GameRun>(folder.path, width, height);
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    }
    void TearDown() override {
        // The game is destroyed before the base class tears down the GL fixture it draws with.
        run.reset();
        engine::setLogEcho(true);
        LayoutGl::TearDown();
    }
    // Sends the button its trigger event directly. The handler runs as after a real tap, but no
    // touch position is involved, so a covered button would still react; finding that is left to
    // the overlap check.
    static void tap(display::DisplayObject* button) {
        ASSERT_NE(button, nullptr);
        button->dispatchEventWith(display::events::kTriggered, true);
    }
    // Hides run->until() behind a version that adds settling time. Use run->until() itself where
    // those twenty frames are not wanted, as for the about screen.
    template <class P>
    void until(P pred) {
        ASSERT_TRUE(run->until(pred));
        run->frames(20);  // fades and tweens settle
    }
    // The horizontal centre of what o draws.
    static float centreX(display::DisplayObject* o) {
        // Taken from what is drawn and not from the object's x, which depends on its pivot: a box
        // at 400 with a width of 224 has its centre at 512.
        const auto r = drawn(*o);
        return r.x + r.width * 0.5f;
    }
    // Declared before run, so it is destroyed after it and the game never outlives its folder.
    testsupport::TempDir folder{"tristate-layout-screens"};
    std::unique_ptr<testsupport::GameRun> run;
};

TEST_P(ScreensLayoutGl, TitleSettingsAndAbout) {
    run->frames(20);
    auto* title = StartClass::globalMenu();
    auto* art = static_cast<display::DisplayObjectContainer*>(title->artGroup());
    // The droplet stands on the logo, as the title art is composed: one element.
    check("title", {{"logo and droplet", {art->childByName("logo_ng").get(), title->hero()}},
                    {"professor", art->childByName("proff_ng").get()},
                    {"play", title->playButton()},
                    {"settings", title->settingsButton()},
                    {"more games", title->moreGamesButton()}});
    covered("title");

    // Each screen is opened by a button of the one before it, so the order of these blocks
    // matters: settings from the title, then about from settings.
    tap(title->settingsButton());
    until([] { return SettingsMenu::inst && SettingsMenu::inst->built(); });
    auto* settings = SettingsMenu::inst.get();
    check("settings", {{"sound", settings->toggles()->soundButton()},
                       {"music", settings->toggles()->musicButton()},
                       {"about", settings->aboutButton()},
                       {"back", settings->backButton()}});
    covered("settings");

    tap(settings->aboutButton());
    ASSERT_TRUE(run->until([] { return AboutUsMenu::inst && AboutUsMenu::inst->built(); }));
    auto* about = AboutUsMenu::inst.get();
    // One frame instead of the twenty of until(), so the column is measured almost where it
    // opened.
    run->frames(1);
    auto* column = about->group();
    // The flag marks the parts that move with the column and may reach past the top or bottom. The
    // back button has none and must lie fully on the screen, and it still must not overlap any of
    // them.
    check("about", {{"logo", column->childByName("Logo_with_drop").get(), true},
                    {"version", column->childByName("version").get(), true},
                    {"privacy policy", about->privacyButton(), true},
                    {"credits", column->childByName("credits").get(), true},
                    {"maker", about->makerButton(), true},
                    {"back", about->backButton()}});
    covered("about");
    // The column stands on the screen's centre line, the privacy-policy button with it.
    for (const auto* label : {"Logo_with_drop", "version", "credits"})
        EXPECT_NEAR(centreX(column->childByName(label).get()), width / 2.0f, 4) << label;
    EXPECT_NEAR(centreX(about->privacyButton()), width / 2.0f, 4) << "the privacy-policy button";
}

TEST_P(ScreensLayoutGl, GalleryAndFactPage) {
    // The first picture assembled (its play button shows), the second half won.
    for (int k = 1; k <= 9; ++k) Options::puzzleModel->savePuzzlePart("100", std::to_string(100 + k));
    // Saves parts 201 to 204 of picture 200, after 101 to 109 of picture 100. This has to happen
    // before the gallery opens, so that its pages are built with these parts present.
    for (int k = 1; k <= 4; ++k) Options::puzzleModel->savePuzzlePart("200", std::to_string(200 + k));
    StartClass::windows->addChild(PuzzleMenu::open(""));
    until([] { return PuzzleMenu::inst && PuzzleMenu::inst->built(); });
    auto* gallery = PuzzleMenu::inst.get();
    // Asks for the current index at each call, so after showRight() the same lambda gives the
    // second page.
    auto page = [&] { return gallery->list()->page(gallery->list()->currentIndex()); };
    check("gallery", {{"page", page()}, {"dots", gallery->dots()}, {"back", gallery->backButton()}});
    covered("gallery");
    gallery->list()->showRight();
    run->frames(30);
    check("gallery_page2", {{"page", page()}, {"dots", gallery->dots()}, {"back", gallery->backButton()}});

    // The gallery stays open underneath. Its elements are not in the fact page's list, so the two
    // screens are not compared with each other.
    StartClass::windows->addChild(PlayPuzzlePage::open("100"));
    until([] { return PlayPuzzlePage::inst && PlayPuzzlePage::inst->built(); });
    auto* fact = PlayPuzzlePage::inst.get();
    check("fact", {{"fact", fact->content()}, {"head", fact->head()}, {"back", fact->backButton()}});
    covered("fact");
}

TEST_P(ScreensLayoutGl, RateUsAndCrossPromotion) {
    StartClass::windows->addChild(RateUsMenu::open());
    run->frames(20);
    auto* rate = RateUsMenu::inst.get();
    check("rateus", {{"droplet", rate->childByName("drop_png").get()},
                     {"title", rate->childByName("title").get()},
                     {"stars", rate->stars()},
                     {"ok", rate->okButton()},
                     {"back", rate->backButton()}});
    // The panel behind the title, the stars and OK lies on the screen too.
    const auto panel = drawn(*rate->childByName("rate_US_BG"));
    // The panel lies behind other elements and would overlap them all in check(), so it is kept
    // out of that list and only its edges are tested here, with the same one pixel of slack.
    EXPECT_TRUE(panel.x >= -1 && panel.y >= -1 && panel.right() <= width + 1 && panel.bottom() <= height + 1)
        << "the rate-us panel leaves the screen: " << text(panel);
    // Closed first, so that the rate-us screen is not drawn over the cross-promotion picture that
    // covered() examines.
    rate->close();

    tap(StartClass::globalMenu()->moreGamesButton());
    until([] { return CrossPromoMenu::inst && CrossPromoMenu::inst->built(); });
    auto* promo = CrossPromoMenu::inst.get();
    // Only the banner at the current index is listed; others in the row are not measured.
    check("crosspromo", {{"banner", promo->list()->item(promo->list()->currentIndex())}, {"back", promo->backButton()}});
    covered("crosspromo");
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreensLayoutGl, ::testing::Values(Size{1024, 640}, Size{640, 1024}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             // Becomes the last part of the test's name. gtest needs it to be
                             // unique within the suite, so a second landscape size would call for
                             // a name that includes the numbers.
                             return p.param.w > p.param.h ? "landscape" : "portrait";
                         });

// A separate instantiation is needed because parameters belong to the named fixture: the one for
// ScreensLayoutGl does not run the tests written for its base class, nor this one those of the
// derived class.
INSTANTIATE_TEST_SUITE_P(Orientations, LayoutGl, ::testing::Values(Size{1024, 640}, Size{640, 1024}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return p.param.w > p.param.h ? "landscape" : "portrait";
                         });

}  // namespace
}  // namespace tristate
