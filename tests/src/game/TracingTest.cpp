#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "com/physicConverter/PhysicConverter.h"
#include "engine/formats/Amf3.h"
#include "engine/physics/Geometry.h"
#include "game/Objects/BitmapDataIso.h"
#include "game/Objects/ImageIsoObject.h"
#include "managers/FileManager.h"
#include "tests/common/TempDir.h"

namespace tristate {
namespace {

using engine::display::Bitmap;

std::unique_ptr<Bitmap> block(int w, int h, int x0, int y0, int x1, int y1, std::uint8_t alpha = 255) {
    auto bmp = std::make_unique<Bitmap>(w, h);
    bmp->fill(0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) bmp->setPixel32(x, y, (std::uint32_t(alpha) << 24) | 0x336699u);
    return bmp;
}

TEST(BitmapDataIso, FieldValues) {
    auto bmp = std::make_unique<Bitmap>(4, 2);
    bmp->fill(0);
    bmp->setPixel32(0, 0, 0xFF000000u);
    bmp->setPixel32(2, 0, 0x80000000u);
    bmp->setPixel32(3, 1, 0xFF000000u);  // bottom-right pixel, opaque
    BitmapDataIso field(std::move(bmp));
    struct Case {
        double x, y, expected;
    };
    const Case cases[] = {
        {0, 0, -127},                    // opaque pixel's own point
        {1, 0, 128},                     // transparent
        {2, 0, 0},                       // alpha 128: on the outline
        {0.5, 0, 0.5},                   // halfway between opaque and transparent
        {3, 1, -127},                    // last pixel
        {3.498, 1, -127 + 0.498 * 255},  // past the right edge reads transparent
    };
    for (const Case& c : cases) EXPECT_NEAR(field.iso(c.x, c.y), c.expected, 1e-9) << c.x << "," << c.y;
    field.dispose();
    EXPECT_EQ(field.bitmapData(), nullptr);
}

TEST(Tracing, OpaqueBlockBecomesConvexPolygonsCoveringIt) {
    // A 24 × 16 block at (8, 8) in a 48 × 40 bitmap, traced with the floor's settings.
    auto polys = ImageIsoObject::getShapesWithBitmapData(block(48, 40, 8, 8, 32, 24), {100, 0});
    ASSERT_FALSE(polys.empty());
    double area = 0, minX = 1e9, maxX = -1e9;
    for (const auto& p : polys) {
        engine::physics::Outline outline;
        for (const auto& v : p) outline.push_back({v[0].get<double>(), v[1].get<double>()});
        ASSERT_GE(outline.size(), 3u);
        EXPECT_TRUE(engine::physics::isConvex(outline));
        area += std::abs(engine::physics::signedArea(outline));
        for (auto& v : outline) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
    }
    // The outline runs about half a pixel outside the opaque pixel points (7.5 .. 31.5);
    // 8 × 8 cells cut each corner by at most half a cell.
    EXPECT_LE(area, 24.0 * 16.0 + 10);
    EXPECT_GE(area, 24.0 * 16.0 - 4 * 32.0 - 10);
    EXPECT_NEAR(minX, 100 + 7.5, 1.5);  // moved by the translation
    EXPECT_NEAR(maxX, 100 + 31.5, 1.5);
}

engine::physics::Outline outlineOf(const engine::formats::Value& polygon) {
    engine::physics::Outline o;
    for (const auto& v : polygon) o.push_back({v[0].get<double>(), v[1].get<double>()});
    return o;
}

// How many of the polygons hold q strictly inside.
int coverCount(const engine::formats::Value& polygons, engine::physics::Vec2 q) {
    int count = 0;
    for (const auto& p : polygons) {
        const auto o = outlineOf(p);
        const double sign = engine::physics::signedArea(o) > 0 ? 1 : -1;
        bool in = true;
        for (std::size_t i = 0; i < o.size() && in; ++i) in = sign * (o[(i + 1) % o.size()] - o[i]).cross(q - o[i]) > 0;
        count += in ? 1 : 0;
    }
    return count;
}

double totalArea(const engine::formats::Value& polygons) {
    double area = 0;
    for (const auto& p : polygons) area += std::abs(engine::physics::signedArea(outlineOf(p)));
    return area;
}

// Terrain pieces that touch all round enclose the playing area: the floor keeps the
// enclosed area hollow (it used to fill it), and the converter does the same for a picture.
TEST(Tracing, EnclosedEmptyAreaStaysHollow) {
    // Ground, two walls and a ceiling of a 2560 × 640 level, drawn as four touching blocks.
    auto bmp = std::make_unique<Bitmap>(2560, 640);
    bmp->fill(0);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 2560; ++x)
            if (y >= 520 || y < 20 || x < 20 || x >= 2540) bmp->setPixel32(x, y, 0xFF336699u);
    const auto floor = ImageIsoObject::getShapesWithBitmapData(std::move(bmp));
    const double solid = 2560.0 * 640 - 2520.0 * 500;
    EXPECT_NEAR(totalArea(floor), solid, 0.02 * solid);
    for (const auto& p : floor) EXPECT_TRUE(engine::physics::isConvex(outlineOf(p)));
    EXPECT_EQ(coverCount(floor, {1280, 300}), 0);  // inside the cave
    EXPECT_EQ(coverCount(floor, {100, 500}), 0);
    EXPECT_EQ(coverCount(floor, {1280, 580}), 1);  // the ground, once
    EXPECT_EQ(coverCount(floor, {10, 300}), 1);    // a wall

    // A ring picture becomes a template whose polygons leave its middle open.
    auto ring = std::make_unique<Bitmap>(100, 100);
    ring->fill(0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (std::hypot(x - 50.0, y - 50.0) <= 45 && std::hypot(x - 50.0, y - 50.0) > 25) ring->setPixel32(x, y, 0xFF000000u);
    PhysicConverter converter(std::move(ring));
    const double ringArea = 3.14159265 * (45 * 45 - 25 * 25);
    EXPECT_NEAR(totalArea(converter.resultArr), ringArea, 0.05 * ringArea);
    EXPECT_EQ(coverCount(converter.resultArr, {50, 50}), 0);
    EXPECT_EQ(coverCount(converter.resultArr, {50, 15}), 1);
}

TEST(Tracing, EdgeCasesGiveEmptyOrClosedResults) {
    EXPECT_TRUE(ImageIsoObject::getShapesWithBitmapData(block(32, 32, 0, 0, 0, 0)).empty());
    EXPECT_TRUE(ImageIsoObject::getShapesWithBitmapData(std::make_unique<Bitmap>(0, 0)).empty());
    EXPECT_TRUE(ImageIsoObject::getShapesWithBitmapData(nullptr).empty());
    // A block touching the right and bottom edges still closes inside the traced area.
    auto polys = ImageIsoObject::getShapesWithBitmapData(block(32, 32, 16, 16, 32, 32));
    ASSERT_FALSE(polys.empty());
    for (const auto& p : polys)
        for (const auto& v : p) {
            EXPECT_LE(v[0].get<double>(), 32.0);
            EXPECT_LE(v[1].get<double>(), 32.0);
        }
}

TEST(Tracing, ConverterMakesATemplateAndTheFileRoundTrips) {
    PhysicConverter converter(block(40, 24, 4, 4, 36, 20));
    auto t = converter.toTemplate();
    EXPECT_EQ(t["w"].get<double>(), 40);
    EXPECT_EQ(t["h"].get<double>(), 24);
    ASSERT_FALSE(t["a"].empty());

    engine::formats::Value file = engine::formats::Value::object();
    file["floor"] = t["a"];
    testsupport::TempDir temp("tristate-tracing");
    const auto path = temp.file("polygons.amf");
    ASSERT_TRUE(FileManager::writeBytesToFile(path, FileManager::getByteArray(file)));
    auto read = engine::formats::loadAmf3File(path);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.value["floor"].size(), t["a"].size());
    EXPECT_NEAR(read.value["floor"][0][0][0].get<double>(), t["a"][0][0][0].get<double>(), 1e-9);
    EXPECT_FALSE(FileManager::writeBytesToFile("/nonexistent-dir/x.amf", {1, 2}));

    // The alternative tracing covers the same block, with reversed vertex order.
    auto alt = PhysicConverter::traceAlternative(block(40, 24, 4, 4, 36, 20));
    ASSERT_FALSE(alt.resultArr.empty());
    double area = 0;
    for (const auto& p : alt.resultArr) {
        engine::physics::Outline o;
        for (const auto& v : p) o.push_back({v[0].get<double>(), v[1].get<double>()});
        area += engine::physics::signedArea(o);
    }
    double perimeterArea = 0;
    for (const auto& o : alt._perimeter) perimeterArea += engine::physics::signedArea(o);
    EXPECT_NEAR(area, -perimeterArea, 1e-6);
    EXPECT_NEAR(std::abs(area), 32.0 * 16.0, 32.0 * 16.0 * 0.1);
}

}  // namespace
}  // namespace tristate
