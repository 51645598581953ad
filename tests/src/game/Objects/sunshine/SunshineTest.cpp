// Sun beams: the shadow outline and the lens rays in the beam's frame, the measurement
// of droplets, and a lens droplet in a world lighting a tile.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DropletFixture.h"
#include "Options.h"
#include "constants/RayStateType.h"
#include "engine/display/Mesh.h"
#include "engine/display/Quad.h"
#include "game/Objects/sunshine/OneRay.h"
#include "game/Objects/sunshine/OneRaySunshine.h"
#include "game/Objects/sunshine/Sunshine.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/layers/LevelLayers.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "game/tiles/WaterTermometr.h"
#include "utils/PWithR.h"
#include "utils/SimpleLine.h"

namespace tristate {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Spans {
    std::vector<SimpleLine*> lines;
    ~Spans() {
        for (auto* l : lines) l->dispose();
    }
    Spans& add(double x, double y, double w, double originalWidth = -1) {
        auto* l = SimpleLine::getLine(x, y, w);
        l->originalWidth = originalWidth < 0 ? w : originalWidth;
        lines.push_back(l);
        return *this;
    }
};

// The lit area under the outline's horizontal steps (what the mesh fills).
double litArea(const std::vector<BeamPoint>& o) {
    double area = 0;
    for (std::size_t i = 2; i + 1 < o.size(); ++i)
        if (o[i].v == o[i + 1].v) area += std::abs(o[i].u - o[i + 1].u) * o[i].v;
    return area;
}

TEST(SunBeamTest, TheOutlineLeavesEveryShadowFromItsDepthToTheFarEdge) {
    const double w = 300, L = 500;
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> spans;  // x, depth, width
        double shadow;                             // area in shadow
    } cases[] = {
        {"no droplet", {}, 0},
        {"one in the open", {{100, 200, 40}}, 40 * 300},
        {"at the left edge", {{0, 100, 50}}, 50 * 400},
        {"at the right edge", {{260, 100, 40}}, 40 * 400},
        {"narrow in front of wide", {{120, 100, 20}, {50, 300, 200}}, 20 * 400 + 180 * 200},
        {"same place, two depths", {{100, 300, 40}, {100, 100, 40}}, 40 * 400},
        {"side by side", {{50, 200, 40}, {150, 300, 40}}, 40 * 300 + 40 * 200},
        {"overlapping steps", {{100, 100, 60}, {140, 200, 60}, {180, 300, 60}}, 60 * 400 + 40 * 300 + 40 * 200},
    };
    for (const auto& c : cases) {
        Spans s;
        for (const auto& sp : c.spans) s.add(sp[0], sp[1], sp[2]);
        std::vector<BeamPoint> out;
        OneRay::outline(s.lines, w, L, out);
        ASSERT_GE(out.size(), 4u) << c.what;
        EXPECT_EQ(out.front().u, 0);
        EXPECT_EQ(out[1].u, w);
        EXPECT_EQ(out.back().u, 0);
        EXPECT_EQ(out.back().v, 0);
        EXPECT_EQ(out[out.size() - 2].v, L) << c.what;  // closed along the left edge
        EXPECT_NEAR(litArea(out), w * L - c.shadow, 1e-9) << c.what;
    }
}

TEST(SunBeamTest, ALensRayIsShadowedByNearerDropletsAndCutShortByFartherOnes) {
    struct Case {
        const char* what;
        double otherX, otherDepth;  // another span of 45 over the lens span's inner stretch
        double expect;
    } cases[] = {
        {"alone", -1, 0, 500},
        {"nearer over its left end", 80, 100, -1},
        {"same depth over its right end", 130, 200, -1},
        {"farther: caps the ray", 110, 350, 350},
        {"beside it, past the inner stretch", 150, 100, 500},
    };
    for (const auto& c : cases) {
        Spans s;
        s.add(100, 200, 45);
        if (c.otherX >= 0) s.add(c.otherX, c.otherDepth, 45);
        EXPECT_EQ(OneRay::isHaveShadow(s.lines[0], s.lines, 500), c.expect) << c.what;
    }
}

// The renderer on its own (beam 300 x 500 shining down from (150, 0)): raw spans are clipped
// to the beam, spans at one depth that meet become one shadow keeping the earlier's ray,
// and the smoke stands at the end of the last ray that stands.
TEST(SunBeamTest, RendererClipsMergesAndKeepsOneSmokeAtTheLastRay) {
    struct Raw {
        double x, y, w, ray;
    };
    struct Case {
        const char* what;
        std::vector<Raw> raw;
        std::vector<std::array<double, 3>> lines;  // x, depth, width after clipping and merging
        int rays;
        double smokeX;  // world x of the smoke, or -1 when it is off
    } cases[] = {
        {"out of the beam: left, right, at the near and far edge",
         {{-50, 100, 50, 500}, {300, 100, 40, 500}, {100, 0, 40, 500}, {100, 500, 40, 500}},
         {},
         0,
         -1},
        {"clipped at the left edge", {{-20, 100, 50, -1}}, {{0, 100, 30}}, 0, -1},
        {"touching at one depth: merged, the earlier's ray kept",
         {{100, 200, 40, 300}, {140, 200, 40, 300}},
         {{100, 200, 80}},
         1,
         100 + 40.0 / 2},
        {"two rays: the smoke at the later",
         {{40, 200, 40, 300}, {200, 200, 40, 300}},
         {{40, 200, 40}, {200, 200, 40}},
         2,
         200 + 40.0 / 2},
    };
    for (const auto& c : cases) {
        OneRaySunshine r(300, 500, kPi, 150, 150, 0);
        for (const auto& raw : c.raw) {
            auto* l = SimpleLine::getLine(raw.x, raw.y, raw.w);
            l->originalWidth = raw.w;
            l->withRay = raw.ray;
            l->startX = raw.x + raw.w / 2, l->startY = raw.y;  // straight down from the span's middle
            r.linesY.push_back(l);
        }
        r.postUpdate(0, 300);
        ASSERT_EQ(r.lines.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(r.lines[i]->x, c.lines[i][0]) << c.what;
            EXPECT_EQ(r.lines[i]->y, c.lines[i][1]) << c.what;
            EXPECT_EQ(r.lines[i]->width, c.lines[i][2]) << c.what;
        }
        EXPECT_EQ(r.raysDrawn(), c.rays) << c.what;
        EXPECT_EQ(r.smokeOn(), c.smokeX >= 0) << c.what;
        if (c.smokeX >= 0) {
            EXPECT_NEAR(r.smokePosition().x, c.smokeX, 1e-9) << c.what;
            EXPECT_NEAR(r.smokePosition().y, 200 + 300 + 40.0 / 4, 1e-9) << c.what;  // ray length plus a quarter
        }
        for (const auto* l : r.linesY) EXPECT_EQ(l->withRay, -1) << c.what;  // raw spans cleared
    }
}

TEST(SunBeamTest, ConeFadesInOverThreeFramesAndHidesAtOnce) {
    engine::display::Image image(nullptr);
    std::string state(RayStateType::HIDE);
    OneRay::updateRayState(&image, state, std::nan(""), 0, 0, 0);
    EXPECT_EQ(state, RayStateType::HIDE);
    OneRay::updateRayState(&image, state, 120, 0.3, 10, 20);
    EXPECT_EQ(state, RayStateType::TO_SHOW);
    EXPECT_FLOAT_EQ(image.x(), 10);
    EXPECT_FLOAT_EQ(image.rotation(), 0.3f);
    for (int i = 0; i < 8; ++i) OneRay::updateRayState(&image, state, 120, 0.3, 10, 20);
    EXPECT_EQ(state, RayStateType::SHOW);
    EXPECT_FLOAT_EQ(image.alpha(), 1);
    OneRay::updateRayState(&image, state, std::nan(""), 0.3, 10, 20);
    EXPECT_EQ(state, RayStateType::HIDE);
    EXPECT_FLOAT_EQ(image.alpha(), 0);
}

// An unrotated beam (shining down) 160 wide from (420, 100): O = (500, 100).
TEST(SunBeamTest, ADropletsPlaceAcrossGivesItsSpanLensPositionAndDeflection) {
    Sunshine beam(420, 100, 160, 500, kPi, true);
    const double r = 22.5, zone = 160 - 45;
    struct Case {
        double cx, cy;
        double posX, posY, k;
        bool inZone;
    } cases[] = {
        {500, 300, 55.5, 200, 55.5 / zone, true},      // the middle (2 left of centre)
        {444.5, 300, 0, 200, 0, true},                 // the zone's left end
        {444.5 + zone, 300, zone, 200, 1, true},       // its right end
        {430, 300, -14.5, 200, -14.5 / zone, false},   // partly out on the left
        {300, 300, -45, 200, -45 / zone, false},       // wholly out: clamped to -2r
        {900, 300, 160, 200, 160 / zone, false},       // wholly out on the right
        {500, 100 - r, 55.5, 500, 55.5 / zone, true},  // its radius above O: the far edge
    };
    for (const auto& c : cases) {
        double flare = -1;
        std::function<void(double)> f = [&](double k) { flare = k; };
        const auto& m = beam.measure({c.cx, c.cy}, r, false, false, false, &f);
        EXPECT_NEAR(m.posX, c.posX, 1e-9) << c.cx;
        EXPECT_NEAR(m.posY, c.posY, 1e-9) << c.cx;
        EXPECT_NEAR(m.k, c.k, 1e-12) << c.cx;
        EXPECT_EQ(m.inLensZone, c.inZone) << c.cx;
        EXPECT_NEAR(flare, c.inZone ? c.k : 0, 1e-12) << c.cx;
        EXPECT_NEAR(m.offsetCoef, -(c.k * 40 - 20) * kPi / 180, 1e-12) << c.cx;
    }
    // An enemy droplet never drives a flare; a beam without a lens neither.
    double flare = -1;
    std::function<void(double)> f = [&](double k) { flare = k; };
    beam.measure({500, 300}, r, false, false, true, &f);
    Sunshine plain(420, 100, 160, 500, kPi, false);
    plain.measure({500, 300}, r, false, false, false, &f);
    EXPECT_EQ(flare, -1);
}

// A beam shining sideways (its near edge upright): across is measured along the edge, so a
// droplet 30 below the edge's middle lies 30 right of the beam's middle, not mirrored.
TEST(SunBeamTest, ASidewaysBeamMeasuresAcrossAlongItsEdge) {
    Sunshine beam(600, 220, 160, 500, 1.5 * kPi, false);  // near edge from (600, 220) down to (600, 380)
    EXPECT_NEAR(beam.origin().x, 600, 1e-9);
    EXPECT_NEAR(beam.origin().y, 300, 1e-9);
    for (double off : {30.0, -20.0}) {  // (not 22.5 or more above O: that counts as the far edge)
        const auto& m = beam.measure({400, 300 + off}, 22.5, false, false, false, nullptr);
        EXPECT_NEAR(m.posY, 200, 1e-9) << off;
        EXPECT_NEAR(m.posX, off - 22.5 - 2 + 80, 1e-9) << off;
    }
}

// A beam exactly as wide as the droplet: the lens zone is one place wide, k = posX / 0.
TEST(SunBeamTest, ABeamAsWideAsTheDropletGivesNoNaNToTheFlareOrTheRay) {
    const double r = 22.5;
    Sunshine beam(500 - r, 100, 2 * r, 500, kPi, true);
    for (double cx : {500.0 + 2, 500.0 + 2.5, 480.0, 530.0}) {
        double flare = -1;
        std::function<void(double)> f = [&](double k) { flare = k; };
        const auto& m = beam.measure({cx, 300}, r, true, true, false, &f);
        EXPECT_TRUE(std::isfinite(m.k)) << cx;
        EXPECT_TRUE(std::isfinite(m.offsetCoef)) << cx;
        EXPECT_TRUE(std::isfinite(flare)) << cx;
        EXPECT_TRUE(std::isfinite(m.startX) && std::isfinite(m.startY)) << cx;
    }
    // Centred (2 right of the middle, as spans sit 2 left): the zone's one place, its middle.
    double flare = -1;
    std::function<void(double)> f = [&](double k) { flare = k; };
    const auto& m = beam.measure({502, 300}, r, true, true, false, &f);
    EXPECT_TRUE(m.inLensZone);
    EXPECT_EQ(m.k, 0.5);
    EXPECT_EQ(m.offsetCoef, 0);
    EXPECT_EQ(flare, 0.5);
    // A narrower beam has no zone at all.
    Sunshine narrow(480, 100, 40, 500, kPi, true);
    EXPECT_FALSE(narrow.measure({502, 300}, r, true, true, false, &f).inLensZone);
}

struct BeamWorld : testing::DropletFixture {
    std::unique_ptr<SomeWaterBoyLayer> hanging = std::make_unique<SomeWaterBoyLayer>();
    std::vector<std::unique_ptr<TilesGroup>> rows;
    BeamWorld() {
        Options::someWaterBoyLayer = hanging.get();
        Options::TIME_TO_ACTIVATE_FIRE_SENSOR = 0.1;
    }
    ~BeamWorld() {
        Options::someWaterBoyLayer = nullptr;
        Options::waterBoy = nullptr;
        hanging->dispose();
        for (auto& r : rows) r->dispose();
    }
    // A frozen ice row of n tiles along y from x.
    TilesGroup& iceRow(double x, double y, int n) {
        auto list = std::make_shared<PWithRList>();
        for (int i = 0; i < n; ++i) list->push(PWithR::getPWithR(x + 28.0 * i, y, 0));
        rows.push_back(std::make_unique<TilesGroup>("", TileOfSensor::DOWN, list, 28, 14, true));
        return *rows.back();
    }
    static int frozen(const TilesGroup& row) {
        int n = 0;
        for (const auto& t : row.tiles()) n += t->active();
        return n;
    }
};

// A liquid player on a ledge in a lens beam focuses a ray onto the frozen row below, which
// thaws; as ice it only casts a shadow.
TEST(SunBeamTest, ALiquidLensDropletThawsTheFrozenTilesItsRayReaches) {
    for (bool liquid : {true, false}) {
        BeamWorld w;
        w.floorBox(500, 390, 120, 20);
        auto& hero = w.make(500, 350);
        Options::waterBoy = &hero;
        if (!liquid)
            for (int i = 0; i < 6; ++i) hero.termometr->removeTick();
        auto& row = w.iceRow(440, 580, 5);
        ASSERT_EQ(BeamWorld::frozen(row), 5);
        Sunshine beam(420, 100, 160, 600, kPi, true);
        for (int i = 0; i < 48; ++i) {
            w.frame();
            beam.postUpdate(1.0 / 48);
        }
        EXPECT_EQ(BeamWorld::frozen(row) < 5, liquid) << liquid;
        EXPECT_EQ(beam.renderer().smokeOn(), liquid);
        ASSERT_FALSE(beam.renderer().lines.empty());
        EXPECT_EQ(beam.renderer().litArea()->vertices.size() % 4, 0u);
    }
}

// A hanging droplet right above the player in the beam shadows its ray: nothing thaws.
TEST(SunBeamTest, ADropletAboveTheLensShadowsItsRay) {
    BeamWorld w;
    w.floorBox(500, 390, 120, 20);
    auto& hero = w.make(500, 350);
    Options::waterBoy = &hero;
    w.hanging->someArr.push_back(SomeWaterBoy::make({500, 220}));
    auto& row = w.iceRow(440, 580, 5);
    Sunshine beam(420, 100, 160, 600, kPi, true);
    for (int i = 0; i < 48; ++i) {
        w.frame();
        beam.postUpdate(1.0 / 48);
    }
    // The hanging droplet lies nearer over the player's inner stretch; its own ray reaches
    // the row only through the player, whose span cuts it short.
    EXPECT_EQ(BeamWorld::frozen(row), 5);
    EXPECT_EQ(beam.renderer().raysDrawn(), 1);
}

}  // namespace
}  // namespace tristate

namespace tristate {
namespace {

double sensorRadius(const WaterBoy& d) {
    return dynamic_cast<const engine::physics::Circle&>(*d.ballSensor->shapes().front()).radius();
}

// A beam measures only the droplets near it, yet every shadow that reaches into it counts,
// down to one that overlaps its edge by half a unit, and the spans keep the droplets'
// order: of two touching at one depth the earlier one keeps its ray, wherever it lies.
TEST(SunBeamTest, OnlyDropletsWhoseShadowReachesABeamCastOneAndInTheirOrder) {
    BeamWorld w;
    Sunshine beam(420, 100, 160, 500, kPi, true);  // O = (500, 100), shining down
    const auto add = [&](double x, double y) {
        w.hanging->someArr.push_back(SomeWaterBoy::make({x, y}));
        return sensorRadius(*w.hanging->someArr.back());
    };
    const double r = add(500, 300);
    // A span lies 2 left of its centre: x = cx - r - 2 - 420.
    add(420 - r + 2 + 0.5, 320);  // reaches over the left edge by 0.5
    add(420 - r + 2 - 0.5, 340);  // stops 0.5 short of it
    add(580 + r + 2 - 0.5, 360);  // reaches over the right edge by 0.5
    add(580 + r + 2 + 0.5, 380);  // stops short of it
    add(2500, 300);               // far along the level
    add(500, 100 - r - 1);        // above the near edge: the far edge, no shadow
    beam.postUpdate(1.0 / 48);
    const auto& lines = beam.renderer().lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->x, 78 - r, 1e-9);
    EXPECT_NEAR(lines[0]->y, 200, 1e-9);
    EXPECT_NEAR(lines[1]->x, 0, 1e-9);
    EXPECT_NEAR(lines[1]->x2(), 0.5, 1e-9);
    EXPECT_NEAR(lines[1]->y, 220, 1e-9);
    EXPECT_NEAR(lines[2]->x, 159.5, 1e-9);
    EXPECT_NEAR(lines[2]->y, 260, 1e-9);

    // Two at one depth, the earlier to the right: the merged span keeps its ray start.
    w.hanging->dispose();
    add(540, 400);
    add(540 - r, 400);
    beam.postUpdate(1.0 / 48);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->x, 540 - r - r - 2 - 420, 1e-9);
    EXPECT_NEAR(lines[0]->startX, 540 - 2, 1e-9);  // the right droplet's lens
    EXPECT_NEAR(lines[0]->y, 300, 1e-9);
}

}  // namespace
}  // namespace tristate
