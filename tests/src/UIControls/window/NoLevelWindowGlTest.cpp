// The under-construction window over the level map, drawn offscreen from the sample pack:
// the black dim, the notice picture, its text and the close button at their places once
// the content has faded in. Writes no_level_window.png beside the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "UIControls/window/NoLevelWindow.h"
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

}  // namespace
}  // namespace tristate
