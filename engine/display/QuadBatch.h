#pragma once
// Copies of quads and images frozen with their current transform, drawn in the
// order they were added. Changing the source afterwards does not change the batch.
#include <vector>

#include "engine/display/Quad.h"

namespace engine::display {

class QuadBatch : public DisplayObject {
public:
    // Adds a copy of `quad` as it stands in its parent's space (its own transform
    // relative to the batch), with its opacity multiplied by `alpha`.
    void addQuad(const Quad& quad, float alpha = 1, BlendMode blend = BlendMode::Auto);
    void addImage(const Image& image, float alpha = 1, BlendMode blend = BlendMode::Auto) { addQuad(image, alpha, blend); }
    void clear();
    int numQuads() const { return static_cast<int>(entries_.size()); }

    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;

protected:
    Rect localBounds() const override;

private:
    struct Entry {
        Vertex v[4];
        const TextureData* texture;
        float tw, th;
        BlendMode blend;
    };
    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<TextureData>> keep_;
};

using QuadBatchPtr = std::shared_ptr<QuadBatch>;

}  // namespace engine::display
