// What the player sees: droplets as water, ice and gas resting on a floor, drawn
// headless with the sample pack's pictures (droplet_states.png in the test folder).
#include <gtest/gtest.h>

#include "DropletFixture.h"
#include "SamplePack.h"
#include "engine/display/Framework.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Log.h"
#include "tests/common/GlFixture.h"

namespace tristate {
namespace {

// One size serves the fixture, the stage, the PNG and the pixel index, so a stage point maps to a
// pixel without scaling.
constexpr int kW = 480, kH = 200;

class DropletGl : public testsupport::GlFixture {
protected:
    DropletGl() : GlFixture(kW, kH) {}
};

TEST_F(DropletGl, WaterIceAndGasAreDrawn) {
    engine::setLogEcho(false);
    {
        engine::display::Framework fw(nullptr, kW, kH);
        fw.createRoot();
        fw.stage().setColor(0x203040);
        testing::SamplePack pack;
        // Supplies the world and the floor boxes only: its own droplet stays null, so the loop
        // below calls tick() and not frame(), which would dereference it.
        testing::DropletFixture f;
        // Centred at y 190 and 20 high, so its top edge is at 180.
        f.floorBox(240, 190, 480, 20);
        f.floorBox(240, 0, 480, 20);  // a ceiling keeps the cloud in the picture
        auto root = std::static_pointer_cast<engine::display::DisplayObjectContainer>(fw.root());
        std::vector<std::shared_ptr<WaterBoy>> drops;
        const int states[] = {TermometrState::WATER, TermometrState::ICE, TermometrState::GAS};
        for (int i = 0; i < 3; ++i) {
            auto d = WaterBoy::make({80.0 + 160 * i, 130});
            root->addChild(d);
            d->show();
            drops.push_back(d);
        }
        // Moves the tweening clock alone; no physics step runs here.
        testing::DropletWorld::advance(0.51);
        for (int i = 0; i < 3; ++i) {
            // The water droplet gets no ticks and keeps its starting state.
            auto& m = *drops[static_cast<std::size_t>(i)]->termometr;
            if (states[i] == TermometrState::ICE)
                for (int k = 0; k < 6; ++k) m.removeTick();
            if (states[i] == TermometrState::GAS)
                for (int k = 0; k < 6; ++k) m.addTick();
        }
        // 36 frames make 0.75 s of tween time, but about 0.47 s of physics because tick() scales
        // its step by 0.625.
        for (int frame = 0; frame < 36; ++frame) {
            f.tick();
            // tick() advances only the shared tween manager; the framework's juggler needs the
            // same 1/48 s separately.
            fw.juggler().advanceTime(1.0 / 48);
            for (auto& d : drops) {
                d->updateHeroCenterPosition();
                d->updateWaterBoy();
            }
        }
        draw(fw);
        // Written before the pixel checks, so the picture is there to look at when one of them
        // fails.
        ASSERT_TRUE(engine::render::GlRenderer::writePng("droplet_states.png", kW, kH, pixels));
        // Each droplet covers the stage colour at its centre.
        for (auto& d : drops) {
            const auto c = d->heroCenterPosition;
            // Must precede the index: a negative or too large centre would read outside the
            // picture.
            ASSERT_TRUE(c.x >= 0 && c.x < kW && c.y >= 0 && c.y < kH) << c.x << "," << c.y;
            // Rows of kW pixels, four bytes each: centre (120, 100) gives (100 * 480 + 120) * 4 =
            // 192480.
            const auto i = (static_cast<std::size_t>(c.y) * kW + static_cast<std::size_t>(c.x)) * 4;
            const bool stage = pixels[i] == 0x20 && pixels[i + 1] == 0x30 && pixels[i + 2] == 0x40;
            EXPECT_FALSE(stage) << c.x << "," << c.y;
        }
        // The fixture disposes only its own droplet, so these are disposed here while its world
        // still exists.
        for (auto& d : drops) d->dispose();
    }
    engine::setLogEcho(true);
}

}  // namespace
}  // namespace tristate
