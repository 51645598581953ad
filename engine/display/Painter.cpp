/*
 * Collects triangles from successive draws in two arrays and hands them to the backend when the
 * state changes, the batch would grow too large, or a flush is asked for. A frame runs from
 * begin() through the draws to finish(), which sends the last batch.
 */
#include "engine/display/Painter.h"

namespace engine::display {

namespace {
// A batch stays below this many vertices so that one buffer upload stays small.
constexpr std::size_t kMaxBatchVertices = 65536;
}  // namespace

// Pending triangles are discarded here, not drawn.
void Painter::begin() {
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    triangles_ = 0;
}

void Painter::drawTriangles(const Vertex* v, std::size_t nv, const std::uint32_t* idx, std::size_t ni, const TextureData* texture,
                            float tw, float th, BlendMode blend, ProgramHook* program) {
    if (nv == 0 || ni == 0) return;
    if (blend == BlendMode::Auto) blend = BlendMode::Normal;
    // Must come before the new state is stored, since flush() sends the pending triangles with the
    // old one.
    if (!indices_.empty() && (!sameState(texture, blend, program) || vertices_.size() + nv > kMaxBatchVertices)) flush();
    texture_ = texture, texW_ = tw, texH_ = th, blend_ = blend, program_ = program;
    // Indices arrive relative to their own draw: with 4 vertices pending, 0, 1, 2 become 4, 5, 6.
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + nv);
    for (std::size_t i = 0; i < ni; ++i)
        if (idx[i] < nv) indices_.push_back(base + idx[i]);
}

void Painter::drawQuad(const Vertex quad[4], const TextureData* texture, float tw, float th, BlendMode blend,
                       ProgramHook* program) {
    static const std::uint32_t kQuad[6] = {0, 1, 2, 1, 3, 2};
    drawTriangles(quad, 4, kQuad, 6, texture, tw, th, blend, program);
}

void Painter::flush() {
    if (indices_.empty()) return;
    DrawBatch b;
    b.vertices = vertices_.data();
    b.vertexCount = vertices_.size();
    b.indices = indices_.data();
    b.indexCount = indices_.size();
    b.texture = texture_;
    b.textureWidth = texW_;
    b.textureHeight = texH_;
    b.blend = blend_;
    b.program = program_;
    // The batch points into the painter's own arrays, which are cleared below, so a backend must
    // use or copy the data before it returns.
    if (backend_) backend_->drawBatch(b);
    ++drawCalls_;
    triangles_ += indices_.size() / 3;
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine::display
