// Running sample levels drawn offscreen: the physics debug drawing switched by the debug
// panel's button (debug_draw_on.png, debug_draw_off.png) and the looks of a tile row
// (ice_row.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Main.h"
#include "Options.h"
#include "UIControls/panels/CheatPanel.h"
#include "engine/display/Button.h"
#include "engine/display/Stage.h"
#include "engine/display/TouchEvent.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Log.h"
#include "game/debug/PhysicsDebugDraw.h"
#include "game/hero/WaterBoy.h"
#include "tests/common/GlFixture.h"
#include "tests/src/game/LevelRun.h"

namespace tristate {
namespace {

using testsupport::Rgb;

Rgb hex(std::uint32_t c) { return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }
bool near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class LevelPlayGl : public testsupport::GlFixture {
protected:
    LevelPlayGl() : GlFixture(1024, 640) {}
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        engine::setLogEcho(false);
    }
    void TearDown() override {
        run.reset();
        engine::setLogEcho(true);
        GlFixture::TearDown();
    }
    // Opens a sample level (the progress frontier on it) and lets it run for some frames.
    bool play(const std::string& level, int frames) {
        run = std::make_unique<testsupport::LevelRun>(folder.path, level, "NormalGameMode", TRISTATE_SAMPLE_ASSETS, level);
        if (!run->untilBuilt()) return false;
        run->frames(frames);
        return true;
    }
    testsupport::LevelFolder folder;
    std::unique_ptr<testsupport::LevelRun> run;
    bool anyNear(int x0, int y0, int x1, int y1, std::uint32_t colour, int tol = 40) const {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (near(at(x, y), hex(colour), tol)) return true;
        return false;
    }
    // The player's path: the debug panel's first button, tapped on the stage; then the
    // panel is closed so that its dim does not cover the level.
    static void tapDebugButton() {
        auto panel = CheatPanel::create();
        StartClass::inst()->addChild(panel);
        const auto box = panel->buttons()[0]->bounds(nullptr);
        auto& stage = Main::framework()->stage();
        stage.handleTouch(engine::display::TouchPhase::Began, box.x + box.width / 2, box.y + box.height / 2);
        stage.handleTouch(engine::display::TouchPhase::Ended, box.x + box.width / 2, box.y + box.height / 2);
        panel->close();
    }
    static bool inTree(const engine::display::DisplayObject* root, const std::string& name) {
        const auto* c = dynamic_cast<const engine::display::DisplayObjectContainer*>(root);
        if (!c) return false;
        for (int i = 0; i < c->numChildren(); ++i) {
            const auto* child = c->childAt(i).get();
            if (child->name() == name || inTree(child, name)) return true;
        }
        return false;
    }
};

// Sample level 14: the droplet rests on the flat floor (top at y 520) left of the flower,
// whose sensor spans 395..475 x 440..520.
TEST_F(LevelPlayGl, ThePanelsToggleDrawsTheWorldOverTheLevelAndTakesItAway) {
    ASSERT_TRUE(play("14", 90));
    ASSERT_TRUE(Game::inst() && Options::waterBoy);
    auto* framework = Main::framework();
    draw(*framework);
    const Rgb plain = at(700, 250);
    EXPECT_FALSE(anyNear(395 - 3, 460, 395 + 3, 500, PhysicsDebugDraw::SENSOR_COLOR, 30));

    tapDebugButton();
    ASSERT_TRUE(Options::DEBUG);
    auto* drawer = Game::inst()->debugDraw();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(Options::debug, drawer);
    run->frames(2);
    EXPECT_GT(drawer->lineCount(), 20u);
    draw(*framework);
    ASSERT_TRUE(engine::render::GlRenderer::writePng("debug_draw_on.png", width, height, pixels));
    // The grey sheet lies over the level at 0.85 ...
    const Rgb sheet = at(700, 250);
    EXPECT_NEAR(sheet.r, 0.85 * 0x72 + 0.15 * plain.r, 4);
    EXPECT_NEAR(sheet.b, 0.85 * 0x72 + 0.15 * plain.b, 4);
    // ... and on it the flower's sensor edge, the floor's top edge and the droplet's balls.
    EXPECT_TRUE(anyNear(395 - 3, 460, 395 + 3, 500, PhysicsDebugDraw::SENSOR_COLOR, 30));
    EXPECT_TRUE(anyNear(600, 515, 800, 525, PhysicsDebugDraw::STATIC_COLOR, 30));
    const auto hero = Options::waterBoy->ballSensor->position();
    const int hx = int(hero.x), hy = int(hero.y);
    EXPECT_TRUE(anyNear(hx - 60, hy - 60, hx + 60, hy + 60, PhysicsDebugDraw::DYNAMIC_COLOR, 40) ||
                anyNear(hx - 60, hy - 60, hx + 60, hy + 60, PhysicsDebugDraw::SLEEPING_COLOR, 20));

    tapDebugButton();
    ASSERT_FALSE(Options::DEBUG);
    EXPECT_EQ(Game::inst()->debugDraw(), nullptr);
    EXPECT_EQ(Options::debug, nullptr);
    EXPECT_FALSE(inTree(&framework->stage(), "PhysicsDebugDraw"));
    run->frames(2);
    draw(*framework);
    ASSERT_TRUE(engine::render::GlRenderer::writePng("debug_draw_off.png", width, height, pixels));
    EXPECT_TRUE(near(at(700, 250), plain, 4));
    EXPECT_FALSE(anyNear(395 - 3, 460, 395 + 3, 500, PhysicsDebugDraw::SENSOR_COLOR, 30));
}

// Sample level 13: the droplet is born onto the plain "Ice" row (40..280 on the floor at
// y 520), whose document gives it a look name the tiles do not know. Its tiles still show:
// frozen ice pictures (#d8f4ff, 28 x 24, standing on the row) left and right of the droplet,
// and they are the sensor layer's (the same spots without that layer are the level's own).
TEST_F(LevelPlayGl, ThePlainIceRowShowsItsTiles) {
    ASSERT_TRUE(play("13", 60));
    auto* framework = Main::framework();
    draw(*framework);
    ASSERT_TRUE(engine::render::GlRenderer::writePng("ice_row.png", width, height, pixels));
    constexpr std::uint32_t ice = 0xd8f4ff;
    for (const auto& [x0, x1] : {std::pair{44, 100}, std::pair{224, 276}}) {
        int iceColumns = 0;
        for (int x = x0; x < x1; ++x) iceColumns += anyNear(x, 502, x + 1, 516, ice, 24) ? 1 : 0;
        EXPECT_GT(iceColumns, (x1 - x0) / 2) << "ice tiles between x " << x0 << " and " << x1;
    }
    Game::sensorLayer()->setVisible(false);
    draw(*framework);
    EXPECT_FALSE(anyNear(44, 502, 100, 516, ice, 24));
}

}  // namespace
}  // namespace tristate
