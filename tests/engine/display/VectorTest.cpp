/*
 * Checks how vector paths become triangles, meshes and pixels. Path contours go through
 * triangulateEvenOdd directly, through the fills of Shape and Canvas, or into a Bitmap, and the
 * results are judged by area, hit tests, bounds and single pixels. Shape and Canvas differ in
 * grouping: contours of one Shape fill share a mesh, while Canvas polygons stay apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Bitmap.h"
#include "engine/display/Framework.h"
#include "engine/display/Shape.h"

using namespace engine::display;

namespace {
// Sums absolute triangle areas, so winding does not matter. Overlapping triangles count twice and
// would push the sum above the expected area.
float area(const std::vector<Point>& v, const std::vector<std::uint32_t>& idx) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Point p = v[idx[i]], q = v[idx[i + 1]], r = v[idx[i + 2]];
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}
// The contour is left open: the fill joins the last point to the first.
void rect(VectorPath& p, float x, float y, float w, float h) {
    p.moveTo(x, y);
    p.lineTo(x + w, y);
    p.lineTo(x + w, y + h);
    p.lineTo(x, y + h);
}
}  // namespace

TEST(VectorPath, EvenOddTriangulationCoversTheRightArea) {
    struct Case {
        const char* what;
        std::function<void(VectorPath&)> draw;
        float expectedArea;
    };
    // Even-odd leaves out what is covered twice. The hole gives 100 - 16 = 84; the overlapping
    // squares lose the shared 5 x 10 strip from both, 200 - 2 * 50 = 100. The bow tie crosses at
    // (5, 5) and leaves two triangles of 25.
    const Case cases[] = {
        {"square", [](VectorPath& p) { rect(p, 0, 0, 10, 10); }, 100},
        {"square with a hole", [](VectorPath& p) { rect(p, 0, 0, 10, 10), rect(p, 2, 2, 4, 4); }, 84},
        {"two overlapping squares: the overlap is a hole", [](VectorPath& p) { rect(p, 0, 0, 10, 10), rect(p, 5, 0, 10, 10); },
         100},
        {"self-crossing bow tie", [](VectorPath& p) { p.moveTo(0, 0), p.lineTo(10, 10), p.lineTo(10, 0), p.lineTo(0, 10); }, 50},
        {"concave L",
         [](VectorPath& p) {
             p.moveTo(0, 0), p.lineTo(10, 0), p.lineTo(10, 2), p.lineTo(2, 2), p.lineTo(2, 10), p.lineTo(0, 10);
         },
         36},
        {"degenerate line", [](VectorPath& p) { p.moveTo(0, 0), p.lineTo(10, 10); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VectorPath p;
        c.draw(p);
        std::vector<Point> v;
        std::vector<std::uint32_t> idx;
        triangulateEvenOdd(p.contours(), v, idx);
        EXPECT_NEAR(area(v, idx), c.expectedArea, 1e-3);
    }
    // A circle of cubic curves comes close to pi r^2.
    VectorPath circle;
    // A cubic matches a quarter circle closely when its control points lie about 0.5523 radii
    // along the tangents.
    const float k = 0.5523f * 10;
    circle.moveTo(10, 0);
    circle.cubicCurveTo(10, k, k, 10, 0, 10);
    circle.cubicCurveTo(-k, 10, -10, k, -10, 0);
    circle.cubicCurveTo(-10, -k, -k, -10, 0, -10);
    circle.cubicCurveTo(k, -10, 10, -k, 10, 0);
    std::vector<Point> v;
    std::vector<std::uint32_t> idx;
    triangulateEvenOdd(circle.contours(), v, idx);
    // Flattening replaces arcs with chords, which cut off slivers, hence the wide margin around pi
    // * 10 * 10.
    EXPECT_NEAR(area(v, idx), 314.16, 5);  // within the flattening tolerance
}

TEST(Shape, TextureFillIsBuiltOnceAndRepeats) {
    TextureOptions o;
    o.repeat = true;
    std::uint8_t px[4 * 4 * 4] = {};
    auto tex = Texture::fromRgba(4, 4, px, o);
    Shape s;
    s.beginTextureFill(tex);
    s.moveTo(0, 0);
    s.lineTo(20, 0);
    s.lineTo(20, 8);
    s.lineTo(0, 8);
    s.moveTo(0, 20);  // a second contour of the same fill
    s.lineTo(4, 20);
    s.lineTo(4, 24);
    s.endFill();
    ASSERT_EQ(s.numChildren(), 1);
    auto* mesh = dynamic_cast<Mesh*>(s.childAt(0).get());
    ASSERT_NE(mesh, nullptr);
    float maxU = 0;
    for (const auto& v : mesh->vertices) maxU = std::max(maxU, v.u);
    EXPECT_FLOAT_EQ(maxU, 5);  // 20 units over a 4-unit texture
    // Hits follow the geometry, not the texels, which are all transparent here. The second probe
    // falls in the gap between the contours, y 8 to 20.
    EXPECT_EQ(s.hitTest({10, 4}), mesh);
    EXPECT_EQ(s.hitTest({10, 12}), nullptr);
    // A new fill after endFill is a separate mesh: fills never cut into each other.
    s.beginTextureFill(tex);
    s.moveTo(5, 0), s.lineTo(15, 0), s.lineTo(15, 8);
    s.endFill();
    EXPECT_EQ(s.numChildren(), 2);
    s.lineTexture(4, tex);
    s.moveTo(0, 30), s.lineTo(40, 30);
    s.endFill();
    EXPECT_EQ(s.numChildren(), 3);
    // A horizontal line has no height of its own, so this is the thickness passed to lineTexture.
    EXPECT_NEAR(s.childAt(2)->bounds(&s).height, 4, 1e-4);
    s.clear();
    EXPECT_EQ(s.numChildren(), 0);
}

TEST(Canvas, EachPolygonIsFilledOnItsOwn) {
    Canvas c;
    c.beginFill(0xFF0000, 0.5f);
    c.drawPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    c.drawPolygon({{5, 5}, {15, 5}, {15, 15}});  // overlaps: no hole
    c.drawPolygon({{0, 0}, {1, 1}});             // too few points
    c.endFill();
    c.drawPolygon({{0, 0}, {10, 0}, {10, 10}});  // no fill: nothing
    // The two-point polygon and the one drawn after endFill add no child, leaving the square and
    // the first triangle.
    EXPECT_EQ(c.numChildren(), 2);
    EXPECT_NE(c.hitTest({6, 6}), nullptr);
    auto* m = dynamic_cast<Mesh*>(c.childAt(0).get());
    EXPECT_FLOAT_EQ(m->vertices[0].alpha, 0.5f);
    c.clear();
    EXPECT_EQ(c.numChildren(), 0);
}

TEST(Bitmap, FilledPathEdgeReadsAndTexture) {
    Bitmap b(20, 10);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);  // transparent at creation
    VectorPath p;
    rect(p, 2, 2, 6, 4);
    rect(p, 4, 3, 2, 2);  // a hole
    // The offset moves the path 10 to the right: the fill covers x 12 to 17 and y 2 to 5, the hole
    // x 14 to 15 and y 3 to 4. Right and bottom edges are exclusive.
    b.fillPath(p, 0xACACAC, 10, 0);
    EXPECT_EQ(b.getPixel32(12, 2), 0xFFACACACu);
    EXPECT_EQ(b.getPixel32(17, 5), 0xFFACACACu);
    EXPECT_EQ(b.getPixel32(18, 5), 0u);  // right edge excluded
    EXPECT_EQ(b.getPixel32(14, 3), 0u);  // inside the hole
    EXPECT_EQ(b.alphaAt(12, 1), 0);
    EXPECT_EQ(b.getPixel32(-1, 5), 0u);  // past the edges: 0
    EXPECT_EQ(b.getPixel32(20, 5), 0u);
    EXPECT_EQ(b.getPixel32(5, 10), 0u);
    // A path reaching beyond the bitmap is clipped.
    VectorPath big;
    rect(big, -100, -100, 300, 300);
    Bitmap c(3, 3);
    c.fillPath(big);
    EXPECT_EQ(c.getPixel32(2, 2), 0xFFACACACu);
    auto t = b.toTexture();
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->width(), 20);
    // Alpha byte of pixel (12, 2): row 2 of 20 pixels plus 12, times 4 channels, plus 3.
    EXPECT_EQ(t->root()->pixels()[(2 * 20 + 12) * 4 + 3], 255);
    Bitmap empty(0, 5);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
    EXPECT_EQ(empty.toTexture(), nullptr);
}
