/*
 * Records pen movements into two buffers, fillPath_ and strokePoints_, and turns them into Mesh
 * children. Lines feed both, and curves are flattened into lines first. A stroke becomes a mesh on
 * the next move, style change, new fill or endFill, so the last one needs such a call to appear.
 * The fill waits until it ends, so that its contours are triangulated together. Canvas keeps no
 * path and fills each polygon at once.
 */
#include "engine/display/Shape.h"

#include <cmath>
#include <numbers>

namespace engine::display {
namespace {

MeshPtr fillMesh(const std::vector<std::vector<Point>>& contours, const TexturePtr& texture, std::uint32_t color, float alpha) {
    std::vector<Point> pts;
    std::vector<std::uint32_t> idx;
    triangulateEvenOdd(contours, pts, idx);
    // Null tells the callers to add no child when the contours enclose nothing to triangulate.
    if (idx.empty()) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    mesh->setTexture(texture);
    float tw = texture ? texture->width() : 1, th = texture ? texture->height() : 1;
    if (tw == 0) tw = 1;
    if (th == 0) th = 1;
    mesh->vertices.reserve(pts.size());
    for (auto p : pts) {
        MeshVertex v;
        v.x = p.x, v.y = p.y;
        if (texture) {
            if (texture->repeat()) {
                // Coordinates run past 1 on purpose so that the texture repeats: x = 160 with a
                // texture 64 wide gives u = 2.5.
                v.u = p.x / tw, v.v = p.y / th;
            } else {
                // Without repetition the texture is stretched once over its own size.
                Mesh::mapUv(*texture, std::fmod(std::fabs(p.x / tw), 1.f), std::fmod(std::fabs(p.y / th), 1.f), v.u, v.v);
            }
        }
        v.color = color, v.alpha = alpha;
        mesh->vertices.push_back(v);
    }
    mesh->indices = std::move(idx);
    return mesh;
}

}  // namespace

void Shape::clear() {
    removeChildren(0, -1, true);
    fill_.reset();
    line_.reset();
    fillPath_.clear();
    strokePoints_.clear();
    pen_ = {};
}

void Shape::beginFill(std::uint32_t rgb, float alpha) {
    // Finishing the previous fill also empties fillPath_; otherwise its contours would join the
    // new fill and could cut holes in it.
    endFill();
    fill_ = Style{nullptr, rgb, alpha, 0};
}

void Shape::beginTextureFill(TexturePtr texture, std::uint32_t tint, float alpha) {
    endFill();
    fill_ = Style{std::move(texture), tint, alpha, 0};
}

void Shape::lineStyle(float thickness, std::uint32_t rgb, float alpha) {
    // Must run before line_ changes, because the pending points are drawn with the style they were
    // recorded under.
    finishStroke();
    if (thickness > 0) line_ = Style{nullptr, rgb, alpha, thickness};
    else line_.reset();
}

void Shape::lineTexture(float thickness, TexturePtr texture, std::uint32_t tint, float alpha) {
    finishStroke();
    if (thickness > 0) line_ = Style{std::move(texture), tint, alpha, thickness};
    else line_.reset();
}

void Shape::moveTo(float x, float y) {
    finishStroke();
    if (fill_) fillPath_.moveTo(x, y);
    pen_ = {x, y};
    strokePoints_.push_back(pen_);
}

void Shape::lineTo(float x, float y) {
    if (fill_) {
        // A fill begun without moveTo starts its contour at the current pen position.
        if (fillPath_.contours().empty()) fillPath_.moveTo(pen_.x, pen_.y);
        fillPath_.lineTo(x, y);
    }
    // finishStroke may have emptied the points on a style change; starting again from the pen
    // leaves no gap between the two styles.
    if (strokePoints_.empty()) strokePoints_.push_back(pen_);
    strokePoints_.push_back({x, y});
    pen_ = {x, y};
}

void Shape::curveTo(float cx, float cy, float x, float y) {
    Point p = pen_;
    // Raises a quadratic curve to the same cubic one by placing each control point two thirds of
    // the way from an end to the control. From (0, 0) over (30, 60) to (60, 0), the controls
    // become (20, 40) and (40, 40).
    cubicCurveTo(p.x + 2.f / 3 * (cx - p.x), p.y + 2.f / 3 * (cy - p.y), x + 2.f / 3 * (cx - x), y + 2.f / 3 * (cy - y), x, y);
}

void Shape::cubicCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    VectorPath flat;
    flat.moveTo(pen_.x, pen_.y);
    flat.cubicCurveTo(c1x, c1y, c2x, c2y, x, y);
    const auto& pts = flat.contours().front();
    // Point 0 is the pen itself, so it is skipped. Going through lineTo gives fill and stroke the
    // same flattened points.
    for (std::size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
    pen_ = {x, y};
}

void Shape::endFill() {
    finishStroke();
    if (fill_ && !fillPath_.empty()) {
        if (auto m = fillMesh(fillPath_.contours(), fill_->texture, fill_->color, fill_->alpha)) addChild(m);
    }
    fillPath_.clear();
    fill_.reset();
}

void Shape::finishStroke() {
    if (line_ && strokePoints_.size() >= 2) strokeTo(strokePoints_.front(), strokePoints_);
    // Points are dropped even when no line style is set, so a style chosen later does not draw
    // them.
    strokePoints_.clear();
}

// Reads line_ without checking it, so a line style must be set; finishStroke makes sure of that.
void Shape::strokeTo(Point, const std::vector<Point>& pts) {
    // One quad per segment, textured along its length.
    auto mesh = std::make_shared<Mesh>();
    mesh->setTexture(line_->texture);
    float half = line_->thickness / 2;
    float tw = line_->texture && line_->texture->width() > 0 ? line_->texture->width() : 1;
    float along = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Point a = pts[i], b = pts[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // A repeated point has no direction, and its zero length would be a divisor below.
        if (len == 0) continue;
        // The segment's normal, scaled to half the thickness. From (0, 0) to (10, 0) with
        // thickness 4 it is (0, 2), which puts the long edges at y = 2 and y = -2.
        float nx = -dy / len * half, ny = dx / len * half;
        auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        const Point corners[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}};
        const float us[4] = {along / tw, (along + len) / tw, along / tw, (along + len) / tw}, vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            MeshVertex v;
            v.x = corners[k].x, v.y = corners[k].y;
            if (line_->texture && !line_->texture->repeat()) Mesh::mapUv(*line_->texture, std::fmod(us[k], 1.f), vs[k], v.u, v.v);
            else v.u = us[k], v.v = vs[k];
            v.color = line_->color, v.alpha = line_->alpha;
            mesh->vertices.push_back(v);
        }
        const std::uint32_t q[6] = {0, 1, 2, 1, 3, 2};
        for (auto k : q) mesh->indices.push_back(base + k);
        // Carrying the length over keeps the texture running across segments: with a width of 32,
        // lengths 16 and 48 span u from 0 to 0.5 and from 0.5 to 2.
        along += len;
    }
    if (!mesh->indices.empty()) addChild(mesh);
}

// Counts three indices per triangle over the direct Mesh children, stroke meshes included.
int Shape::numFillTriangles() const {
    int n = 0;
    for (const auto& c : children())
        if (auto* m = dynamic_cast<Mesh*>(c.get())) n += static_cast<int>(m->indices.size() / 3);
    return n;
}

void Canvas::drawPolygon(const std::vector<Point>& points) {
    if (!fill_ || points.size() < 3) return;
    if (auto m = fillMesh({points}, nullptr, fill_->color, fill_->alpha)) addChild(m);
}

void Canvas::drawRectangle(float x, float y, float w, float h) { drawPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

void Canvas::drawCircle(float x, float y, float r) {
    std::vector<Point> pts;
    // One side per unit of radius within limits: radius 5 gives 12 sides, 50 gives 50 and 200
    // gives 96.
    int n = std::clamp(static_cast<int>(r), 12, 96);
    for (int i = 0; i < n; ++i) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    drawPolygon(pts);
}

}  // namespace engine::display
