// Spoken-hint zones read from a small level document into a droplet world, no running
// level: without a level the professor only logs the line he was asked to say, which is
// what these tests count.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DropletFixture.h"
#include "Options.h"
#include "engine/physics/Body.h"
#include "engine/runtime/Log.h"
#include "game/Objects/headSound/HeadSoundCollider.h"
#include "game/layers/LevelLayers.h"
#include "svgUtil/svgParser/SVGFormat.h"

namespace tristate {
namespace {

using testing::DropletFixture;

// Two zones of one line (the first over the droplet's resting place), one of another
// line, an empty element and a zone turned by 30 degrees around its centre.
constexpr const char* kDocument = R"svg(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="1024" height="640">
  <g inkscape:label="HeadSound">
    <rect x="120" y="460" width="60" height="80"><desc>{"id": "Drop Hints 1"}</desc></rect>
    <rect x="700" y="460" width="60" height="80"><desc>{"id": "Drop Hints 1"}</desc></rect>
    <rect x="400" y="460" width="60" height="80"><desc>{"id": "Drop Hints 2"}</desc></rect>
    <rect x="0" y="0" width="0" height="0"><desc>{"id": "Drop Hints 3"}</desc></rect>
    <rect x="560" y="200" width="200" height="10" transform="rotate(30 660 205)"><desc>{"id": "Drop Hints 4"}</desc></rect>
  </g>
</svg>)svg";

struct ZoneWorld : DropletFixture {
    std::unique_ptr<SVGFormat> doc = SVGFormat::fromText(kDocument).format;
    ZoneWorld() {
        HeadSoundCollider::setDefault();
        Options::svgFormat = doc.get();
        floorBox(500, 560, 1000, 40);
    }
    ~ZoneWorld() {
        Options::headSoundLayer = nullptr;
        Options::svgFormat = nullptr;
    }
};

TEST(HeadSound, TheLayerMakesAZonePerNonEmptyRectTurnedAroundItsCentre) {
    ZoneWorld w;
    ASSERT_NE(w.doc, nullptr);
    SoundHeadLayer layer;
    ASSERT_EQ(layer.someArr.size(), 4u);  // the empty element makes none
    std::vector<std::string> ids;
    for (const auto& z : layer.someArr) ids.push_back(z->id());
    EXPECT_EQ(ids, (std::vector<std::string>{"Drop Hints 1", "Drop Hints 1", "Drop Hints 2", "Drop Hints 4"}));
    for (std::size_t i = 0; i < layer.someArr.size(); ++i) {
        EXPECT_EQ(layer.someArr[i]->thisQuantity(), int(i) + 1);
        EXPECT_EQ(layer.someArr[i]->body()->world(), &w.world);
    }
    struct Case {
        std::size_t index;
        double cx, cy, w, h;
    } cases[] = {
        {0, 150, 500, 60, 80},
        {3, 660, 205, 200 * std::cos(M_PI / 6) + 10 * std::sin(M_PI / 6), 200 * std::sin(M_PI / 6) + 10 * std::cos(M_PI / 6)},
    };
    for (const auto& c : cases) {
        const auto b = layer.someArr[c.index]->body()->bounds();
        EXPECT_NEAR((b.minX + b.maxX) / 2, c.cx, 1e-6) << c.index;
        EXPECT_NEAR((b.minY + b.maxY) / 2, c.cy, 1e-6) << c.index;
        EXPECT_NEAR(b.width(), c.w, 1e-6) << c.index;
        EXPECT_NEAR(b.height(), c.h, 1e-6) << c.index;
    }
    layer.dispose();
    EXPECT_TRUE(layer.someArr.empty());
}

TEST(HeadSound, EnteringAZoneSaysItsLineOnceAndRemovesEveryZoneOfThatLine) {
    ZoneWorld w;
    w.make(150, 500);
    w.frames(20);  // resting on the floor; the zones appear around it
    engine::LogCapture log;
    const std::size_t listenersBefore = w.world.listenerCount();
    SoundHeadLayer layer;
    Options::headSoundLayer = &layer;
    const auto zones = layer.someArr;
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(w.world.listenerCount(), listenersBefore + 4);
    // All twelve ring balls begin inside the first zone in one step: one line.
    w.frames(10);
    EXPECT_EQ(log.count("\"Drop Hints 1\""), 1u);
    EXPECT_TRUE(zones[0]->disposed());
    EXPECT_TRUE(zones[1]->disposed());  // its namesake far away goes too
    EXPECT_EQ(zones[0]->body(), nullptr);
    EXPECT_EQ(w.world.listenerCount(), listenersBefore + 2);
    ASSERT_EQ(layer.someArr.size(), 2u);
    EXPECT_EQ(layer.someArr[0]->id(), "Drop Hints 2");
    EXPECT_FALSE(zones[2]->disposed());
    // The droplet stays in the place of the spoken zones: nothing more is said.
    w.frames(30);
    EXPECT_EQ(log.count("Drop Hints"), 1u);
    // Disposed with the level: the rest leave the world and answer no late contact.
    layer.dispose();
    EXPECT_EQ(w.world.listenerCount(), listenersBefore);
    EXPECT_EQ(zones[2]->body(), nullptr);
    zones[2]->entered();
    EXPECT_EQ(log.count("Drop Hints 2"), 0u);
}

}  // namespace
}  // namespace tristate
