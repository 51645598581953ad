// The screens around the levels drawn headless on the sample pack: the title
// screen, settings over it, about over both, the puzzle gallery, the rate-us
// dialog, a fact page and the science scene. Each is
// written beside the test as menu_<screen>.png and checked at a few places for
// its art: the pictures of the screen, not the loading overlay or a blank stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "Main.h"
#include "Options.h"
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/GlobalMenu.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleList.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/PuzzlePageView.h"
#include "UIControls/menu/PuzzleView.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "UIControls/window/LoadingScreen.h"
#include "engine/display/Button.h"
#include "engine/display/Framework.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Log.h"
#include "models/PuzzleModel.h"
#include "page/StartClass.h"
#include "page/science/ScienceScene.h"
#include "tests/common/GameRun.h"
#include "tests/common/GlFixture.h"
#include "tests/common/TempDir.h"

using namespace tristate;
namespace display = engine::display;

namespace {

constexpr int kW = 1024, kH = 640;

void trigger(display::DisplayObject* button) {
    ASSERT_NE(button, nullptr);
    button->dispatchEventWith(display::events::kTriggered, true);
}

bool same(testsupport::Rgb a, testsupport::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class MenuScreensGl : public testsupport::GlFixture {
protected:
    MenuScreensGl() : GlFixture(kW, kH) {}
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        engine::setLogEcho(false);
        std::filesystem::create_directories(folder.path / "Tovrel/offline");
        std::ofstream(folder.path / "Tovrel/offline/progress.json") << "{\"currentLevel\": \"4\"}";
        run = std::make_unique<testsupport::GameRun>(folder.path, kW, kH);
        ASSERT_TRUE(run->until([] { return StartClass::globalMenu() && StartClass::globalMenu()->built(); }));
    }
    void TearDown() override {
        run.reset();
        engine::setLogEcho(true);
        GlFixture::TearDown();
    }
    // Draws the running game after a few frames (fades and tweens settle) and writes it.
    void shot(const std::string& name) {
        run->frames(20);
        ASSERT_FALSE(LoadingScreen::isShown()) << name;
        draw(*Main::framework());
        ASSERT_TRUE(engine::render::GlRenderer::writePng("menu_" + name + ".png", kW, kH, pixels));
    }
    // The distinct colours on a coarse grid: a screen of art has many, a flat fill one or two.
    std::size_t colours() const {
        std::set<int> seen;
        for (int y = 4; y < kH; y += 16)
            for (int x = 4; x < kW; x += 16) {
                const auto c = at(x, y);
                seen.insert(c.r << 16 | c.g << 8 | c.b);
            }
        return seen.size();
    }
    testsupport::TempDir folder{"tristate-menus-gl"};
    std::unique_ptr<testsupport::GameRun> run;
};

}  // namespace

TEST_F(MenuScreensGl, TitleSettingsAboutAndGalleryShowTheirArt) {
    shot("title");
    EXPECT_GT(colours(), 8u) << "the title's art";
    const auto titleCentre = at(kW / 2, kH / 2);

    trigger(StartClass::globalMenu()->settingsButton());
    ASSERT_TRUE(run->until([] { return SettingsMenu::inst && SettingsMenu::inst->built(); }));
    shot("settings");
    EXPECT_GT(colours(), 4u);
    EXPECT_FALSE(same(at(kW / 2, kH / 2), titleCentre)) << "the settings background covers the title";

    trigger(SettingsMenu::inst->aboutButton());
    ASSERT_TRUE(run->until([] { return AboutUsMenu::inst && AboutUsMenu::inst->built(); }));
    shot("about");
    EXPECT_GT(colours(), 4u);
    SettingsMenu::inst->close();
    AboutUsMenu::inst->close();

    // The gallery over the title with the first picture's pieces half won.
    for (int k = 1; k <= 4; ++k) Options::puzzleModel->savePuzzlePart("100", std::to_string(100 + k));
    StartClass::windows->addChild(PuzzleMenu::open(""));
    ASSERT_TRUE(run->until([] { return PuzzleMenu::inst && PuzzleMenu::inst->built(); }));
    shot("gallery");
    EXPECT_GT(colours(), 8u) << "the page, its covers and the dots";
    // A won piece lets the picture show through; a piece still to win is a grey cover.
    // A point inside the cover, off its number.
    auto inside = [](display::DisplayObject* o) {
        const auto b = o->bounds(nullptr);
        return std::pair<int, int>{static_cast<int>(b.x + b.width / 4), static_cast<int>(b.y + b.height / 4)};
    };
    auto* view = PuzzleMenu::inst->list()->page(0)->view();
    const auto [wx, wy] = inside(view->part(1)->cover());
    const auto [cx, cy] = inside(view->part(9)->cover());
    const auto won = at(wx, wy), closed = at(cx, cy);
    EXPECT_FALSE(same(won, closed));
    EXPECT_LE(std::abs(closed.r - closed.b), 12) << "grey: " << closed.r << "," << closed.g << "," << closed.b;
    PuzzleMenu::inst->close();
}

TEST_F(MenuScreensGl, RateUsFactPageAndScienceSceneShowTheirArt) {
    StartClass::windows->addChild(RateUsMenu::open());
    shot("rateus");
    EXPECT_GT(colours(), 8u) << "the panel, the stars and the title over the dimmed title screen";
    RateUsMenu::inst->close();

    // A fact page opens over the gallery, whose atlas holds its frame and text box.
    StartClass::windows->addChild(PuzzleMenu::open(""));
    ASSERT_TRUE(run->until([] { return PuzzleMenu::inst && PuzzleMenu::inst->built(); }));
    StartClass::windows->addChild(PlayPuzzlePage::open("100"));
    ASSERT_TRUE(run->until([] { return PlayPuzzlePage::inst && PlayPuzzlePage::inst->built(); }));
    shot("fact");
    EXPECT_GT(colours(), 8u) << "the frame, the animation, the text box and the head";
    PlayPuzzlePage::inst->close();
    PuzzleMenu::inst->close();

    StartClass::openMenu();
    ASSERT_TRUE(run->until([] { return StartClass::menu() && StartClass::menu()->built(); }));
    StartClass::menu()->dispatchEventWith(Menu::CLICK_SCIENCE, false, std::string("science_123"));
    ASSERT_NE(StartClass::scienceScene(), nullptr);
    shot("science");
    EXPECT_GT(colours(), 4u) << "the laboratory over the loading-screen background";
}
