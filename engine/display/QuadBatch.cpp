/*
 * Freezes quads into entries of four vertices and replays them through the painter. addQuad bakes
 * in the source's transform and opacity; render then applies the batch's own matrix, alpha and
 * blend mode in insertion order. Entries hold raw texture pointers, so keep_ shares ownership of
 * each distinct root while entries may refer to it, and clear empties both together.
 */
#include "engine/display/QuadBatch.h"

#include <algorithm>

namespace engine::display {

void QuadBatch::addQuad(const Quad& quad, float alpha, BlendMode blend) {
    Entry e{};
    quad.quadVertices(quad.transformationMatrix(), quad.alpha() * alpha, e.v);
    // Keep the local positions in batch space so bounds and snippets see the batch's geometry.
    for (auto& v : e.v) v.localX = v.x, v.localY = v.y;
    const Texture* t = quad.texture();
    e.texture = t ? t->root().get() : nullptr;
    e.tw = t ? t->width() : 0;
    e.th = t ? t->height() : 0;
    // An explicit mode overrides the quad's own. The stored mode is resolved against the batch's
    // on each render, not here.
    e.blend = blend == BlendMode::Auto ? quad.blendMode() : blend;
    if (t && t->root() && std::find(keep_.begin(), keep_.end(), t->root()) == keep_.end()) keep_.push_back(t->root());
    entries_.push_back(e);
}

void QuadBatch::clear() {
    entries_.clear();
    keep_.clear();
}

Rect QuadBatch::localBounds() const {
    BoundsBuilder b;
    for (const auto& e : entries_)
        for (const auto& v : e.v) b.add(Point{v.localX, v.localY});
    return b.rect();
}

void QuadBatch::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    Matrix m = Matrix::concat(transformationMatrix(), parentMatrix);
    float a = parentAlpha * alpha();
    BlendMode own = resolveBlend(blendMode(), parentBlend);
    for (const auto& e : entries_) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = e.v[i];
            Point p = m.apply(e.v[i].localX, e.v[i].localY);
            v[i].x = p.x, v[i].y = p.y;
            if (a < 1) {
                auto c = v[i].color;
                // Scales all four bytes alike, rounding to nearest: 255 at a = 0.5 gives 128.
                auto sc = [&](int s) { return static_cast<std::uint32_t>(((c >> s) & 255) * a + 0.5f) << s; };
                v[i].color = sc(0) | sc(8) | sc(16) | sc(24);
            }
        }
        painter.drawQuad(v, e.texture, e.tw, e.th, resolveBlend(e.blend, own));
    }
}

}  // namespace engine::display
