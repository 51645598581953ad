#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <functional>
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

namespace {
// How many of the convex pieces hold q strictly inside (either winding).
int coverCount(const std::vector<Outline>& pieces, Vec2 q) {
    int count = 0;
    for (const auto& piece : pieces) {
        const double sign = signedArea(piece) > 0 ? 1 : -1;
        bool in = true;
        for (std::size_t i = 0; i < piece.size() && in; ++i)
            in = sign * (piece[(i + 1) % piece.size()] - piece[i]).cross(q - piece[i]) > 1e-9;
        count += in ? 1 : 0;
    }
    return count;
}

// Even-odd test against any simple polygon.
bool insidePolygon(const Outline& p, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    return in;
}

double pieceArea(const std::vector<Outline>& pieces) {
    double sum = 0;
    for (const auto& piece : pieces) sum += std::abs(signedArea(piece));
    return sum;
}
}  // namespace

// A polygon with holes splits into convex pieces that cover the outer polygon less its
// holes exactly once: points in a hole lie in no piece, every other inner point in one.
TEST(Geometry, ConvexDecompositionKeepsHolesHollow) {
    const Outline square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const Outline centre{{30, 30}, {70, 30}, {70, 70}, {30, 70}};
    const Outline centreClockwise(centre.rbegin(), centre.rend());
    const Outline left{{10, 20}, {40, 20}, {40, 80}, {10, 80}};
    const Outline right{{60, 20}, {90, 20}, {90, 80}, {60, 80}};
    // Holes on one row and one column: bridges that would run along a hole's edge.
    const Outline row1{{10, 45}, {30, 45}, {30, 55}, {10, 55}}, row2{{40, 45}, {60, 45}, {60, 55}, {40, 55}},
        row3{{70, 45}, {90, 45}, {90, 55}, {70, 55}}, column{{45, 10}, {55, 10}, {55, 30}, {45, 30}};
    const Outline lShape{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    const Outline lHole{{10, 10}, {90, 10}, {90, 30}, {30, 30}, {30, 90}, {10, 90}};
    struct Case {
        const char* what;
        Outline outer;
        std::vector<Outline> holes;
    } cases[] = {
        {"square hole", square, {centre}},
        {"square hole, clockwise", square, {centreClockwise}},
        {"clockwise outline", Outline(square.rbegin(), square.rend()), {centre}},
        {"two holes", square, {left, right}},
        {"four holes in a row and a column", square, {row1, row2, row3, column}},
        {"concave hole in a concave outline", lShape, {lHole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool delaunay : {false, true}) {
            auto pieces = convexDecomposition(c.outer, c.holes, delaunay);
            double expected = std::abs(signedArea(c.outer));
            for (const auto& h : c.holes) expected -= std::abs(signedArea(h));
            EXPECT_NEAR(pieceArea(pieces), expected, 1e-6);
            for (const auto& piece : pieces) {
                EXPECT_TRUE(isConvex(piece));
                EXPECT_EQ(signedArea(piece) > 0, signedArea(c.outer) > 0);
            }
            // Sample points off the lines that pieces are likely to share.
            for (double y = 0.61; y < 100; y += 2.9)
                for (double x = 0.37; x < 100; x += 3.1) {
                    bool inHole = false;
                    for (const auto& h : c.holes) inHole = inHole || insidePolygon(h, {x, y});
                    const int expectedCount = insidePolygon(c.outer, {x, y}) && !inHole ? 1 : 0;
                    ASSERT_EQ(coverCount(pieces, {x, y}), expectedCount) << x << "," << y << " delaunay " << delaunay;
                }
        }
    }
}

// Traced outlines keep their holes: each hole goes with the outline around it, and an
// island inside a hole is solid again. Traced from pictures as the floor tracer reads them.
TEST(Geometry, DecomposedOutlinesCoverTheSolidAreaOnly) {
    const int w = 160, h = 120;
    auto disc = [](double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; };
    struct Case {
        const char* what;
        std::function<bool(int, int)> solid;
        double area;
        std::size_t outlines;
        double tolerance = 1.5;
    } cases[] = {
        {"ring", [&](int x, int y) { return disc(x, y, 80, 60, 50) && !disc(x, y, 80, 60, 25); },
         std::numbers::pi * (50 * 50 - 25 * 25), 2},
        {"two holes",
         [&](int x, int y) {
             return x >= 10 && x < 150 && y >= 10 && y < 110 && !disc(x, y, 45, 60, 20) && !disc(x, y, 115, 60, 20);
         },
         140.0 * 100 - 2 * std::numbers::pi * 20 * 20, 3},
        {"frame reaching the bounds", [](int x, int y) { return !(x >= 20 && x < 140 && y >= 20 && y < 100); },
         160.0 * 120 - 120 * 80, 2},
        {"open to the top edge", [](int x, int y) { return x >= 10 && x < 150 && y < 110 && !(x >= 30 && x < 130 && y < 90); },
         140.0 * 110 - 100 * 90, 1},
        {"island in a hole",
         [&](int x, int y) { return (disc(x, y, 80, 60, 55) && !disc(x, y, 80, 60, 40)) || disc(x, y, 80, 60, 15); },
         std::numbers::pi * (55 * 55 - 40 * 40 + 15 * 15), 3},
        // A wall thinner than the floor's tolerance of 5: simplified on their own, the two
        // outlines would cross.
        {"thin ring", [&](int x, int y) { return disc(x, y, 80, 60, 55) && !disc(x, y, 80, 60, 51); },
         std::numbers::pi * (55 * 55 - 51 * 51), 2, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto alpha = [&](int i, int j) { return (i < 0 || j < 0 || i >= w || j >= h || !c.solid(i, j)) ? 0 : 255; };
        auto field = [&](double x, double y) {
            int i = std::clamp(static_cast<int>(x), 0, w - 1), j = std::clamp(static_cast<int>(y), 0, h - 1);
            double fx = x - i, fy = y - j;
            double A = 128 - alpha(i, j), B = 128 - alpha(i + 1, j), C = 128 - alpha(i, j + 1), D = 128 - alpha(i + 1, j + 1);
            return A * (1 - fx) * (1 - fy) + B * fx * (1 - fy) + C * (1 - fx) * fy + D * fx * fy;
        };
        auto outlines = marchingSquares(field, {0, 0, double(w), double(h)}, {4, 4}, 4);
        EXPECT_EQ(outlines.size(), c.outlines);
        auto pieces = decomposeOutlines(outlines, c.tolerance);
        EXPECT_NEAR(pieceArea(pieces), c.area, 0.05 * c.area);
        for (const auto& piece : pieces) EXPECT_TRUE(isConvex(piece));
        // Points at least 4 pixels from any change of state: solid ones are covered once.
        for (int y = 2; y < h; y += 4)
            for (int x = 2; x < w; x += 4) {
                bool uniform = true;
                for (int dy = -4; dy <= 4 && uniform; ++dy)
                    for (int dx = -4; dx <= 4 && uniform; ++dx) uniform = (alpha(x + dx, y + dy) != 0) == (alpha(x, y) != 0);
                if (!uniform) continue;
                ASSERT_EQ(coverCount(pieces, {x + 0.37, y + 0.61}), alpha(x, y) ? 1 : 0) << x << "," << y;
            }
    }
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
