#pragma once
// Textured vector paths: fills (solid or a texture repeated across the fill) and
// strokes (solid or textured) built from moves, lines and cubic curves. A fill is
// triangulated once, when it ends (even-odd: inner contours of one fill cut holes);
// drawing it costs nothing more than its triangles.
#include <optional>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Mesh.h"
#include "engine/display/VectorPath.h"

namespace engine::display {

class Shape : public DisplayObjectContainer {
public:
    void clear();
    void beginFill(std::uint32_t rgb, float alpha = 1);
    // The texture repeats across the fill (it should be a repeating root texture);
    // texture coordinates are the shape's own coordinates divided by the texture's size.
    void beginTextureFill(TexturePtr texture, std::uint32_t tint = 0xFFFFFF, float alpha = 1);
    // thickness 0 switches strokes off.
    void lineStyle(float thickness, std::uint32_t rgb = 0, float alpha = 1);
    void lineTexture(float thickness, TexturePtr texture, std::uint32_t tint = 0xFFFFFF, float alpha = 1);
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void curveTo(float cx, float cy, float x, float y);
    void cubicCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void endFill();

    int numFillTriangles() const;

private:
    struct Style {
        TexturePtr texture;
        std::uint32_t color = 0xFFFFFF;
        float alpha = 1;
        float thickness = 0;
    };
    void finishStroke();
    void strokeTo(Point from, const std::vector<Point>& points);
    std::optional<Style> fill_, line_;
    VectorPath fillPath_;
    std::vector<Point> strokePoints_;
    Point pen_;
};

using ShapePtr = std::shared_ptr<Shape>;

// A polygon canvas: each drawn polygon is filled on its own with the current fill.
class Canvas : public DisplayObjectContainer {
public:
    void clear() {
        removeChildren(0, -1, true);
        fill_.reset();
    }
    void beginFill(std::uint32_t rgb = 0xFFFFFF, float alpha = 1) { fill_ = {rgb, alpha}; }
    void drawPolygon(const std::vector<Point>& points);
    void drawRectangle(float x, float y, float w, float h);
    void drawCircle(float x, float y, float radius);
    void endFill() { fill_.reset(); }

private:
    struct Fill {
        std::uint32_t color;
        float alpha;
    };
    std::optional<Fill> fill_;
};

using CanvasPtr = std::shared_ptr<Canvas>;

}  // namespace engine::display
