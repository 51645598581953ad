#include <gtest/gtest.h>

#include "engine/display/Bitmap.h"
#include "engine/display/Framework.h"
#include "engine/display/Mesh.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"

namespace tristate {
namespace {

using engine::display::Texture;
using engine::display::TexturePtr;

constexpr const char* kLevel = R"svg(<svg xmlns="http://www.w3.org/2000/svg"
    xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="400" height="300">
  <g inkscape:label="Floor" transform="translate(10,20)">
    <path d="m 100,100 l 50,0 l 0,50 z"/>
    <path d="M 100 100 L 150 100 L 150 150 Z"/>
  </g>
  <g inkscape:label="Wood">
    <path d="M 0 0 L 100 0 L 100 100 L 0 100 Z M 25 25 L 75 25 L 75 75 L 25 75 Z"/>
  </g>
  <g inkscape:label="Island" transform="translate(10,20)">
    <path d="m 100,100 l 50,0 l 0,50 z m 10,10 l 20,0 l 0,20 z"/>
  </g>
  <g inkscape:label="Images"><image x="0" y="0" width="10" height="10"/></g>
  <g inkscape:label="Grass">
    <path d="M 0 0 C 33.333333 0 66.666667 0 110 0"/>
  </g>
  <g inkscape:label="Grass2">
    <path d="M 0 0 C 33.333333 0 66.666667 0 110 0"><desc>{"reflect": "1"}</desc></path>
    <path d="M 0 200 L 100 200"/>
  </g>
</svg>)svg";

// The area the shape's fill triangles cover (overlapping fills count twice).
double filledArea(const engine::display::Shape& shape) {
    double area = 0;
    for (const auto& child : shape.children()) {
        auto* mesh = dynamic_cast<const engine::display::Mesh*>(child.get());
        if (!mesh) continue;
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const auto& a = mesh->vertices[mesh->indices[i]];
            const auto& b = mesh->vertices[mesh->indices[i + 1]];
            const auto& c = mesh->vertices[mesh->indices[i + 2]];
            const double abx = double(b.x - a.x), aby = double(b.y - a.y), acx = double(c.x - a.x), acy = double(c.y - a.y);
            area += std::abs(abx * acy - acx * aby) / 2;
        }
    }
    return area;
}

class DrawingLayers : public ::testing::Test {
protected:
    void SetUp() override {
        auto read = SVGFormat::fromText(kLevel);
        ASSERT_TRUE(read.ok()) << read.error;
        document = std::move(read.format);
    }
    TexturePtr texture(const std::string& name) {
        asked.push_back(name);
        return name == "missing" ? nullptr : tex;
    }
    SVGGraphicsLayer::TextureSource source() {
        return [this](const std::string& n) { return texture(n); };
    }

    std::unique_ptr<SVGFormat> document;
    TexturePtr tex = Texture::fromColor(32, 16, 0xFF336699);
    std::vector<std::string> asked;
};

TEST_F(DrawingLayers, FillsDrawOnePolygonPerSubPath) {
    struct Case {
        const char* label;
        bool full;
        int polygons;
        double area;  // filled on the shape
    };
    const Case cases[] = {
        {"Floor", true, 2, 2 * 1250},  // relative and absolute triangles
        // The inner square does not cut a hole; its close line runs back to the
        // element's first point (0, 0), adding the triangle (25,75) (0,0) (25,25).
        {"Wood", true, 2, 10000 + 2500 + 625},
        {"Images", true, 0, 0},  // images leave no mark
        {"Missing", false, 0, 0},
    };
    for (const Case& c : cases) {
        SVGGraphicsLayer layer(document.get(), source(), c.label, "Floor", "", 0, SVGGraphicsLayer::Raster::On);
        EXPECT_EQ(layer.isFull(), c.full) << c.label;
        EXPECT_EQ(layer.polygonCount(), c.polygons) << c.label;
        EXPECT_NEAR(filledArea(*layer.shape()), c.area, 0.01) << c.label;
        EXPECT_EQ(int(layer.sprite().fills().size()), c.polygons) << c.label;
    }
}

TEST_F(DrawingLayers, FillRasterHoldsTheTranslatedTriangle) {
    SVGGraphicsLayer layer(document.get(), source(), "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    engine::display::Bitmap bmp(200, 200);
    layer.sprite().drawInto(bmp);
    // Corners (110,120), (160,120), (160,170): inside near the right angle, outside across.
    EXPECT_EQ(bmp.alphaAt(155, 125), 255);
    EXPECT_EQ(bmp.getPixel32(155, 125) & 0xFFFFFF, RasterSprite::kGrey);
    EXPECT_EQ(bmp.alphaAt(115, 165), 0);
    EXPECT_EQ(bmp.alphaAt(105, 125), 0);

    SVGGraphicsLayer phone(document.get(), source(), "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::Off);
    EXPECT_TRUE(phone.sprite().empty());
    EXPECT_NEAR(filledArea(*phone.shape()), 2500, 0.01);
}

// The traced terrain must not depend on the art: a fill layer whose texture is missing
// still draws the same grey outlines into its raster.
TEST_F(DrawingLayers, FillRasterDoesNotDependOnTheTextureBeingLoaded) {
    SVGGraphicsLayer loaded(document.get(), source(), "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    const SVGGraphicsLayer::TextureSource none = [](const std::string&) { return engine::display::TexturePtr(); };
    SVGGraphicsLayer missing(document.get(), none, "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    EXPECT_FALSE(loaded.textureMissing());
    EXPECT_TRUE(missing.textureMissing());
    EXPECT_EQ(missing.polygonCount(), loaded.polygonCount());
    ASSERT_EQ(missing.sprite().fills().size(), loaded.sprite().fills().size());
    engine::display::Bitmap a(200, 200), b(200, 200);
    loaded.sprite().drawInto(a);
    missing.sprite().drawInto(b);
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < 200; x += 5) ASSERT_EQ(a.alphaAt(x, y), b.alphaAt(x, y)) << x << "," << y;
    EXPECT_EQ(b.alphaAt(155, 125), 255);
}

// After a close the pen stands on the element's first point, so a relative
// move that follows starts from there, on the shape and on the raster alike.
TEST_F(DrawingLayers, RelativeMoveAfterACloseStartsFromTheFirstPoint) {
    SVGGraphicsLayer layer(document.get(), source(), "Island", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    ASSERT_EQ(layer.sprite().fills().size(), 2u);
    const auto& island = layer.sprite().fills()[1].contours();
    ASSERT_FALSE(island.empty());
    ASSERT_FALSE(island[0].empty());
    EXPECT_FLOAT_EQ(island[0][0].x, 120);
    EXPECT_FLOAT_EQ(island[0][0].y, 130);
    engine::display::Bitmap bmp(250, 250);
    layer.sprite().drawInto(bmp);
    EXPECT_EQ(bmp.alphaAt(138, 132), 255);
    EXPECT_EQ(bmp.alphaAt(188, 182), 0);
}

TEST_F(DrawingLayers, ContextRecreationRedrawsWithoutPilingUpMaterials) {
    engine::display::Framework framework([] { return std::make_shared<engine::display::DisplayObjectContainer>(); }, 400, 300);
    SVGGraphicsLayer layer(document.get(), source(), "Floor", "Floor", "", 0, SVGGraphicsLayer::Raster::On);
    ASSERT_EQ(layer.materialCount(), 2u);
    for (int i = 0; i < 3; ++i) framework.forceContextLoss();
    EXPECT_EQ(layer.materialCount(), 2u);
    EXPECT_NEAR(filledArea(*layer.shape()), 2500, 0.01);
    EXPECT_EQ(layer.sprite().fills().size(), 2u);  // the raster is not drawn again
    layer.dispose();
    framework.forceContextLoss();  // no longer listening
    EXPECT_EQ(layer.materialCount(), 0u);
}

TEST_F(DrawingLayers, StrokeTilesAreDrawnInOneBatch) {
    SVGStrokeLayer pictures(document.get(), source(), "Grass2", "GrassStroke2", "fire", 28, 30, true);
    ASSERT_TRUE(pictures.stroke());
    // The curved path gives four tiles (0, 28.05, 56.1 and the end tile 84.15); the
    // line-only path gives none.
    EXPECT_EQ(pictures.stroke()->numQuads(), 4);
    EXPECT_EQ(asked, std::vector<std::string>{"moss/stroke/GrassStroke2"});
    auto bounds = pictures.stroke()->bounds(pictures.stroke().get());
    // Mirrored rows: the picture hangs below the stroke by its offset and height above it.
    EXPECT_NEAR(bounds.x, 0, 0.01);
    EXPECT_NEAR(bounds.width, 84.15 + 32, 0.1);
    // Vertically: the picture (16 high, pivot at 16 - 30 = -14) lies 14 to 30 below
    // the stroke unmirrored; a mirrored row flips it about the stroke, 14 to 30 above.
    EXPECT_NEAR(bounds.y, -30, 0.01);
    EXPECT_NEAR(bounds.height, 16, 0.01);
    SVGStrokeLayer plain(document.get(), source(), "Grass", "GrassStroke2", "fire", 28, 30, true);
    auto plainBounds = plain.stroke()->bounds(plain.stroke().get());
    EXPECT_NEAR(plainBounds.y, 14, 0.01);
    EXPECT_NEAR(plainBounds.height, 16, 0.01);

    asked.clear();
    SVGStrokeLayer sensors(document.get(), source(), "Grass2", "GrassStroke2", "fire", 28, 30, false);
    EXPECT_FALSE(sensors.stroke());
    EXPECT_TRUE(asked.empty());  // layers without pictures never look their texture up
    auto rows = sensors.initLayer("back");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tiles->size(), 4u);

    SVGStrokeLayer missing(document.get(), source(), "Nothing", "missing", "", 28, 0, true);
    EXPECT_EQ(missing.stroke()->numQuads(), 0);
}

}  // namespace
}  // namespace tristate
