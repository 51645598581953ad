// The level windows drawn offscreen from the sample pack, once their content has faded in:
// the under-construction window over the map, and the start, win, lose and pause windows
// with their backgrounds, texts and bottom-panel buttons at their places. Each writes a
// PNG beside the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/window/LevelWindows.h"
#include "UIControls/window/NoLevelWindow.h"
#include "UIControls/window/StartWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Log.h"
#include "tests/common/GlFixture.h"
#include "tests/src/game/LevelRun.h"

namespace tristate {
namespace {

using testsupport::Rgb;

bool near(Rgb a, Rgb b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class NoLevelWindowGl : public testsupport::GlFixture {
protected:
    NoLevelWindowGl() : GlFixture(1024, 640) {}
};

TEST_F(NoLevelWindowGl, TheNoticeItsTextAndTheCloseButtonShowOverTheDimmedMap) {
    engine::setLogEcho(false);
    testsupport::LevelFolder folder;
    testsupport::LevelRun run(folder.path, "1", "NormalGameMode");
    ASSERT_TRUE(run.untilBuilt());
    StartClass::openMenu();
    ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
    auto* framework = Main::framework();
    draw(*framework);
    const Rgb mapCorner = at(20, 20);

    auto window = BaseWindow::make<NoLevelWindow>();
    Options::noLevelWindow = window.get();
    StartClass::windows->addChild(window);
    window->show();
    run.frames(35);  // background fade, then the content fade
    draw(*framework);
    ASSERT_TRUE(engine::render::GlRenderer::writePng("no_level_window.png", width, height, pixels));

    // The dim halves the map outside the notice.
    const Rgb dimmed = at(20, 20);
    EXPECT_NEAR(dimmed.r, mapCorner.r / 2, 4);
    EXPECT_NEAR(dimmed.b, mapCorner.b / 2, 4);
    // The notice picture (#3f6f9a) centred 20 px left of the middle; its text is white.
    EXPECT_TRUE(near(at(512 - 20 - 200, 320), {0x3f, 0x6f, 0x9a}));
    bool white = false;
    for (int x = 380; x < 640 && !white; ++x)
        for (int y = 360; y < 430 && !white; ++y) white = near(at(x, y), {255, 255, 255}, 30);
    EXPECT_TRUE(white) << "no text under the notice's middle";
    // The close button (#e05050) at the notice's top-right corner.
    EXPECT_TRUE(near(at(512 + 220, 320 - 170 + 15), {0xe0, 0x50, 0x50}, 10));
    engine::setLogEcho(true);
}

class LevelWindowsGl : public NoLevelWindowGl {
public:
    // Whether some pixel of the box is near the colour (a text or a button's face).
    bool anyNear(int x0, int y0, int x1, int y1, Rgb colour, int tol = 30) const {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (near(at(x, y), colour, tol)) return true;
        return false;
    }
};

TEST_F(LevelWindowsGl, EachWindowShowsItsArtTextsAndButtons) {
    engine::setLogEcho(false);
    enum Kind { Start, Win, Lose, Pause };
    struct Case {
        const char* png;
        Kind kind;
    };
    const Rgb white{255, 255, 255}, red{255, 0, 0};
    for (const Case& c : {Case{"start_window.png", Start}, Case{"win_window.png", Win}, Case{"lose_window.png", Lose},
                          Case{"pause_window.png", Pause}}) {
        testsupport::LevelFolder folder;
        testsupport::LevelRun run(folder.path, "4", "NormalGameMode");
        ASSERT_TRUE(run.untilBuilt());
        draw(*Main::framework());
        const Rgb level = at(100, 300);
        if (c.kind == Start) {
            StartClass::openMenu();
            ASSERT_TRUE(run.until([] { return StartClass::menu() && StartClass::menu()->built() && !Game::inst(); }));
            StartClass::menu()->dispatchEventWith(Menu::CLICK_LEVEL, false, std::string("4"));
        } else if (c.kind == Pause) {
            Game::inst()->onMenuTap();
        } else {
            Game::initWinLoseWindow(c.kind == Win, "", true);
        }
        run.frames(70);
        draw(*Main::framework());
        ASSERT_TRUE(engine::render::GlRenderer::writePng(c.png, width, height, pixels)) << c.png;
        // The level number in white above the middle.
        EXPECT_TRUE(anyNear(412, c.kind == Lose ? 0 : 130, 612, c.kind == Lose ? 75 : 290, white)) << c.png << ": no level text";
        if (c.kind == Lose || c.kind == Pause) {  // the black dim halves the stopped level
            EXPECT_NEAR(at(100, 300).r, level.r / 2, 4) << c.png;
            EXPECT_NEAR(at(100, 300).g, level.g / 2, 4) << c.png;
        }
        switch (c.kind) {
            case Start:
                // The firefly picture's dots fill the screen; the play button (#6ac26a) below the middle.
                EXPECT_TRUE(near(at(490, 480), {0x6a, 0xc2, 0x6a}, 12)) << c.png;
                break;
            case Win:
                // The stripes of the win picture at the corner; the next button (#ff9a3c).
                EXPECT_TRUE(near(at(10, 600), {0xf0, 0xb0, 0x40}, 12) || near(at(10, 600), {0xe8, 0xa0, 0x30}, 12)) << c.png;
                EXPECT_TRUE(anyNear(600, 520, 650, 570, {0xff, 0x9a, 0x3c}, 12)) << c.png << ": no next button";
                break;
            case Lose:
                EXPECT_TRUE(anyNear(312, 222, 712, 282, red, 20)) << c.png << ": no title";
                EXPECT_TRUE(anyNear(540, 520, 600, 570, {0x4f, 0xb3, 0xff}, 12)) << c.png << ": no replay button";
                break;
            case Pause:
                // The resume button (#6ac26a) right of the replay button.
                EXPECT_TRUE(anyNear(600, 520, 650, 570, {0x6a, 0xc2, 0x6a}, 12)) << c.png << ": no resume button";
                break;
        }
    }
    engine::setLogEcho(true);
}

}  // namespace
}  // namespace tristate
