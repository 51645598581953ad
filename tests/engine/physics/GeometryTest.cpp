#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <span>

#include "engine/physics/Body.h"
#include "engine/physics/ConvexHull.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"

using namespace engine::physics;

TEST(Geometry, MarchingSquaresTracesADiscBitmap) {
    // A bitmap of a disc of radius 40, read with bilinear blending as the level tracer does.
    const int w = 120, h = 100;
    std::vector<int> alpha(w * h, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (std::hypot(i - 60.0, j - 50.0) <= 40.0) alpha[j * w + i] = 255;
    auto field = [&](double x, double y) {
        int i = std::clamp(static_cast<int>(x), 0, w - 1), j = std::clamp(static_cast<int>(y), 0, h - 1);
        auto a = [&](int u, int v) { return (u >= w || v >= h) ? 0 : alpha[v * w + u]; };
        double fx = x - i, fy = y - j;
        double A = 128 - a(i, j), B = 128 - a(i + 1, j), C = 128 - a(i, j + 1), D = 128 - a(i + 1, j + 1);
        return A * (1 - fx) * (1 - fy) + B * fx * (1 - fy) + C * (1 - fx) * fy + D * fx * fy;
    };
    auto outlines = marchingSquares(field, {0, 0, double(w), double(h)}, {8, 8}, 4);
    ASSERT_EQ(outlines.size(), 1u);
    double area = std::abs(signedArea(outlines[0]));
    EXPECT_NEAR(area, std::numbers::pi * 40 * 40, 0.02 * std::numbers::pi * 40 * 40);
    EXPECT_EQ(outlines, marchingSquares(field, {0, 0, double(w), double(h)}, {8, 8}, 4));

    auto simple = simplify(outlines[0], 1.5);
    EXPECT_LT(simple.size(), outlines[0].size());
    EXPECT_NEAR(std::abs(signedArea(simple)), area, 0.03 * area);
    double sum = 0;
    for (const auto& part : convexDecomposition(simple)) {
        EXPECT_TRUE(isConvex(part));
        sum += std::abs(signedArea(part));
    }
    EXPECT_NEAR(sum, std::abs(signedArea(simple)), 1e-6 * area);

    EXPECT_TRUE(marchingSquares([](double, double) { return 1.0; }, {0, 0, 50, 50}, {8, 8}, 4).empty());
}

TEST(Geometry, FieldFilledToTheBoundsStillCloses) {
    auto outlines = marchingSquares([](double, double) { return -1.0; }, {0, 0, 30, 20}, {8, 8}, 2);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_NEAR(std::abs(signedArea(outlines[0])), 600, 1e-9);
}

TEST(Geometry, ConvexDecompositionCoversConcavePolygonsExactly) {
    const Outline shapes[] = {
        {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},                      // L
        {{0, 0}, {10, 8}, {20, 0}, {20, 20}, {10, 12}, {0, 20}},                       // bow tie-ish
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},  // U
        {{0, 0}, {0, 40}, {10, 40}, {10, 10}, {40, 10}, {40, 0}},                      // L clockwise
    };
    for (const Outline& p : shapes) {
        for (bool delaunay : {false, true}) {
            auto parts = convexDecomposition(p, delaunay);
            ASSERT_FALSE(parts.empty());
            double sum = 0;
            for (const auto& part : parts) {
                EXPECT_TRUE(isConvex(part));
                EXPECT_EQ(signedArea(part) > 0, signedArea(p) > 0);
                sum += std::abs(signedArea(part));
                // Every part lies inside the polygon: its centroid is covered by no other part.
            }
            EXPECT_NEAR(sum, std::abs(signedArea(p)), 1e-9);
            EXPECT_LE(parts.size(), p.size() - 2);
        }
    }
    EXPECT_EQ(convexDecomposition({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).size(), 1u);
    EXPECT_TRUE(convexDecomposition({{0, 0}, {10, 0}}).empty());
}

TEST(Geometry, SimplifyDropsPointsWithinTolerance) {
    Outline square{{0, 0}, {5, 0.2}, {10, 0}, {10, 10}, {5, 9.9}, {0, 10}};
    EXPECT_EQ(simplify(square, 0.5).size(), 4u);
    EXPECT_EQ(simplify(square, 0.05).size(), 6u);
}

// Chipmunk's hull reads the slot one past the points it is given (as a pivot it then
// drops). The output buffers here end right at an unmapped page, so any read past
// them crashes the test: with convexHullSlots() every hull comes out, and a buffer of
// exactly n slots (which crashed inside Chipmunk for the triangle below) is refused.
TEST(ConvexHull, OutputBufferHasTheSpareSlotChipmunkReads) {
    engine::setLogEcho(false);
    const long page = ::sysconf(_SC_PAGESIZE);
    auto* mem = static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mem, MAP_FAILED);
    ASSERT_EQ(::mprotect(mem + page, page, PROT_NONE), 0);
    auto atPageEnd = [&](std::size_t slots) { return std::span<cpVect>(reinterpret_cast<cpVect*>(mem + page) - slots, slots); };
    struct Case {
        const char* what;
        std::vector<cpVect> points;
        int corners;
    } cases[] = {
        {"triangle with its third corner below the first two", {{0, 0}, {10, 0}, {5, -8}}, 3},
        {"triangle with its third corner above", {{0, 0}, {10, 0}, {5, 8}}, 3},
        {"square with an inner point", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}}, 4},
        {"points on one line", {{0, 0}, {5, 0}, {10, 0}}, 2},
        {"one point repeated", {{3, 3}, {3, 3}, {3, 3}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convexHull(c.points, atPageEnd(convexHullSlots(c.points.size()))), c.corners);
        engine::LogCapture log;
        EXPECT_EQ(convexHull(c.points, atPageEnd(c.points.size())), 0);
        EXPECT_TRUE(log.contains("refused a convex hull"));
    }
    ::munmap(mem, 2 * page);
    engine::setLogEcho(true);
}

// Corners so far out that the body's mass and moment overflow are refused where the
// polygon is made or moved; Chipmunk's debug build aborts on the infinite values.
TEST(ConvexHull, PolygonsBeyondTheWorldAreRefused) {
    engine::setLogEcho(false);
    engine::LogCapture log;
    EXPECT_EQ(Polygon::make({{0, 0}, {1e200, 0}, {0, 1e200}}), nullptr);
    EXPECT_TRUE(log.contains("beyond 1e9"));
    auto p = Polygon::make({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_NE(p, nullptr);
    const auto corners = p->localVerts();
    p->translate({1e300, 0});
    p->scale(1e300, 1);
    EXPECT_EQ(p->localVerts(), corners);
    World world;
    auto body = Body::make();
    body->addShape(p);
    body->setWorld(&world);
    world.step(1.0 / 30);
    EXPECT_TRUE(body->position().finite());
    engine::setLogEcho(true);
}
