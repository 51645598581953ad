// The level windows and the top panel at 1024 x 640 and 640 x 1024: the elements a player
// reads or taps (texts by their laid-out glyphs, buttons, counters, bubbles) each lie on
// the screen and no two of them overlap. Each case writes layout_<screen>_<w>x<h>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/menu/MapPanels.h"
#include "UIControls/menu/Menu.h"
#include "game/hero/HeroInMenu.h"
#include "UIControls/panels/AtomsPanel.h"
#include "UIControls/panels/PuzzlePanel.h"
#include "UIControls/panels/SmallLightPanel.h"
#include "UIControls/panels/TopPanel.h"
#include "UIControls/soundHead/SoundHeadUI.h"
#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/LevelWindows.h"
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
#include "page/StartClass.h"
#include "tests/common/GlFixture.h"
#include "tests/src/game/LevelRun.h"

namespace tristate {
namespace {

namespace display = engine::display;

struct Size {
    int w, h;
};

bool shown(const display::DisplayObject* o) {
    for (; o; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return true;
}

// What a shown object draws on the stage: the glyphs of a text, the union of a container's
// shown pieces (an invisible touch quad draws nothing).
display::Rect drawn(display::DisplayObject& o) {
    display::Rect r{};
    bool any = false;
    auto add = [&](display::Rect b) {
        if (b.width <= 0 || b.height <= 0) return;
        if (!any) {
            r = b, any = true;
            return;
        }
        const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
        r = {x0, y0, std::max(r.right(), b.right()) - x0, std::max(r.bottom(), b.bottom()) - y0};
    };
    if (!o.visible() || o.alpha() <= 0) return r;
    if (auto* text = dynamic_cast<display::TextField*>(&o)) {
        if (text->text().empty()) return r;
        const auto t = text->textBounds();
        const auto m = text->transformationMatrixTo(nullptr);
        const auto a = m.apply(t.x, t.y), b = m.apply(t.right(), t.bottom());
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
struct Element {
    std::string label;
    std::vector<display::DisplayObject*> objects;
    Element(std::string l, display::DisplayObject* o) : label(std::move(l)), objects{o} {}
    Element(std::string l, std::vector<display::DisplayObject*> o) : label(std::move(l)), objects(std::move(o)) {}
};

std::string text(const display::Rect& r) {
    return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " - " + std::to_string(int(r.right())) + ", " +
           std::to_string(int(r.bottom())) + "]";
}

class LayoutGl : public testsupport::GlFixture, public ::testing::WithParamInterface<Size> {
protected:
    LayoutGl() : GlFixture(GetParam().w, GetParam().h) {}

    // Draws the screen, writes it, and checks its shown elements (hidden ones are skipped;
    // a missing one fails).
    void check(const std::string& screen, const std::vector<Element>& elements) {
        const std::string name = "layout_" + screen + "_" + std::to_string(width) + "x" + std::to_string(height);
        draw(*Main::framework());
        ASSERT_TRUE(engine::render::GlRenderer::writePng(name + ".png", width, height, pixels));
        std::vector<std::pair<std::string, display::Rect>> boxes;
        for (const auto& e : elements) {
            display::Rect r{};
            for (auto* object : e.objects) {
                ASSERT_NE(object, nullptr) << name << ": " << e.label;
                if (!shown(object)) continue;
                const auto b = drawn(*object);
                if (b.width <= 0) continue;
                if (r.width <= 0) {
                    r = b;
                    continue;
                }
                const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
                r = {x0, y0, std::max(r.right(), b.right()) - x0, std::max(r.bottom(), b.bottom()) - y0};
            }
            if (r.width <= 0) continue;
            boxes.emplace_back(e.label, r);
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.right() <= width + 1 && r.bottom() <= height + 1)
                << name << ": " << e.label << " leaves the screen: " << text(r);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const auto &a = boxes[i].second, &b = boxes[j].second;
                const float dx = std::min(a.right(), b.right()) - std::max(a.x, b.x);
                const float dy = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
                EXPECT_FALSE(dx > 1 && dy > 1)
                    << name << ": " << boxes[i].first << " " << text(a) << " overlaps " << boxes[j].first << " " << text(b);
            }
    }
    void topPanel(const std::string& screen) {
        auto* panel = TopPanel::inst();
        ASSERT_NE(panel, nullptr);
        panel->showHintButton();  // as in a level with hints: its place is taken too
        std::vector<Element> elements = {{"pause", panel->pauseButton()},
                                         {"clock", panel->timeText().get()},
                                         {"hint", panel->hintButton()},
                                         {"head", panel->head()},
                                         {"puzzles", panel->puzzlePanel()}};
        if (panel->atomsPanel()) elements.push_back({"atoms", panel->atomsPanel()});
        if (panel->smallLightPanel()) elements.push_back({"fireflies", panel->smallLightPanel()});
        check(screen, elements);
    }
    static void startWindow(testsupport::LevelRun& run, const std::string& level) {
        StartClass::openMenu();
        ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
        StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, level);
        ASSERT_TRUE(run.until([] { return Options::startWindow && Options::startWindow->playListening(); }));
        run.frames(10);
    }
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
    for (auto& atom : Options::hoPointLayer->someArr) atom->changeState(HOPoint::PICKED_UP);
    Options::puzzleManager->collectPuzzleItem(1);
    Game::initWinLoseWindow(true, "", true);
    run.frames(120);  // the content fade and the bubble's count
    auto* win = Options::winWindow;
    ASSERT_NE(win, nullptr);
    auto* panel = BottomPanel::inst();
    ASSERT_NE(panel, nullptr);
    check("win", {{"level", win->levelTextField()},
                  {"goal", win->normalTab()->titleText()},
                  {"goal ring", {win->starBubble(), win->normalTab()->goalPicture()}},
                  {"time", win->timeText()},
                  {"puzzle bubble", win->puzzleBubble()},
                  {"home", panel->homeButton.get()},
                  {"replay", panel->replayButton.get()},
                  {"next", panel->nextButton.get()}});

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
    StartClass::openMenu();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
    run.frames(45);  // the droplet's step onto the furthest level, if any
    Menu& map = *StartClass::menu();
    auto* bar = map.childByName("panel").get();
    auto* standsOn = map.levelItemDic().at(map.lastLvlName()).item.get();
    ASSERT_NE(bar, nullptr);
    // The controls on the bar (the bar itself is their backdrop, wider than the screen).
    std::vector<Element> fixed = {{"home", map.homeButton()}, {"puzzle button", map.puzzleButton()}};
    if (map.resetCasheButton()) fixed.push_back({"refresh", map.resetCasheButton()});  // desktop builds
    auto with = [&](std::vector<Element> more) {
        more.insert(more.begin(), fixed.begin(), fixed.end());
        return more;
    };
    auto belowBar = [&](display::DisplayObject* o, const char* label) {
        EXPECT_GE(drawn(*o).y, drawn(*bar).bottom() - 1) << label << " lies under the map's top bar";
    };
    check("map", with({{"droplet", map.hero()}, {"its level", standsOn}}));
    belowBar(map.hero(), "the droplet");

    LevelItem* science = nullptr;
    for (const auto& child : map.buttonContainer()->children())
        if (auto* item = dynamic_cast<LevelItem*>(child.get()); item && item->lvlName() == "science_123") {
            science = item;
            break;
        }
    ASSERT_NE(science, nullptr);
    map.updateContainersForValue(std::min(0.0, width / 2.0 - science->x()));
    check("map_science", with({{"science", science}}));
    belowBar(science, "the first science picture");

    const float end = width - map.bgImageContainer()->width();
    map.updateContainersForValue(end);
    check("map_end", fixed);
    for (const auto& [x, y] : {std::pair{width - 2, height - 2}, std::pair{width - 2, 2}, std::pair{width / 2, height - 2}}) {
        const auto c = at(x, y);
        EXPECT_GT(c.r + c.g + c.b, 30) << "bare stage at " << x << ", " << y;
    }
    engine::setLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Orientations, LayoutGl, ::testing::Values(Size{1024, 640}, Size{640, 1024}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return p.param.w > p.param.h ? "landscape" : "portrait";
                         });

}  // namespace
}  // namespace tristate
