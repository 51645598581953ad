/*
 * Measures, hit-tests and draws a list of indexed triangles. Bounds and hits work in the mesh's
 * own space, while rendering carries each vertex through the combined matrix into a scratch copy
 * for the painter and leaves the public arrays untouched.
 */
#include "engine/display/Mesh.h"

namespace engine::display {

void Mesh::mapUv(const Texture& t, float u, float v, float& ou, float& ov) {
    // Holds four u, v pairs, read as top-left, top-right, bottom-left, bottom-right.
    float c[8];
    t.cornerUvs(c);
    // Bilinear over the corners handles rotated regions as well.
    float topU = c[0] + (c[2] - c[0]) * u, topV = c[1] + (c[3] - c[1]) * u;
    float botU = c[4] + (c[6] - c[4]) * u, botV = c[5] + (c[7] - c[5]) * u;
    ou = topU + (botU - topU) * v;
    ov = topV + (botV - topV) * v;
}

Rect Mesh::localBounds() const {
    BoundsBuilder b;
    for (const auto& v : vertices) b.add(Point{v.x, v.y});
    return b.rect();
}

DisplayObject* Mesh::hitTest(Point p) {
    if (!visible() || !touchable()) return nullptr;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The arrays are public and can disagree, so a triangle that points past the vertices is
        // skipped.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) continue;
        const auto& a = vertices[indices[i]];
        const auto& b = vertices[indices[i + 1]];
        const auto& c = vertices[indices[i + 2]];
        float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
        float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
        float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
        // Each d tells on which side of one edge the point lies; only mixed signs mean outside, so
        // either winding works and a point on an edge hits. For a (0,0), b (4,0), c (0,4), the
        // point (1,1) gives 4, 8, 4 and hits, while (5,5) gives 20, -24, 20 and misses.
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return this;
    }
    return nullptr;
}

void Mesh::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    if (vertices.empty() || indices.empty()) return;
    Matrix m = Matrix::concat(transformationMatrix(), parentMatrix);
    float a = parentAlpha * alpha();
    // Being a member, the buffer keeps its capacity between frames, so a mesh that does not grow
    // needs no new allocation here.
    scratch_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto& s = vertices[i];
        Point p = m.apply(s.x, s.y);
        scratch_[i] = Vertex{p.x, p.y, s.u, s.v, packColor(s.color, s.alpha * a), s.x, s.y};
    }
    const TextureData* tex = texture_ ? texture_->root().get() : nullptr;
    painter.drawTriangles(scratch_.data(), scratch_.size(), indices.data(), indices.size(), tex, texture_ ? texture_->width() : 0,
                          texture_ ? texture_->height() : 0, resolveBlend(blendMode(), parentBlend), program_);
}

}  // namespace engine::display
