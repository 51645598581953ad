#pragma once
// The neutral drawing output of a posed skeleton: one item per drawn slot, in
// draw order, with its vertices in shared arrays. A display-object wrapper hands
// it to the batch renderer. Buffers are reused from frame to frame: clear()
// keeps their capacity, so a skeleton in a steady state allocates nothing.
//
// Per vertex: position (x, y) in skeleton space (y up), texture coordinates
// (u, v) and colour (r, g, b, a, not premultiplied: skeleton × slot ×
// attachment colour). Indices of an item count from its firstVertex.
#include <cstdint>
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

struct DrawItem {
    const Slot* slot = nullptr;
    const TextureRegion* region = nullptr;
    const void* texture = nullptr;  // region->texture, for batching
    BlendMode blend = BlendMode::Normal;
    std::uint32_t firstVertex = 0, vertexCount = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;
};

struct DrawList {
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<float> colors;
    std::vector<std::uint16_t> indices;
    std::vector<DrawItem> items;

    void clear() {
        positions.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        items.clear();
    }
    std::size_t vertexCount() const { return positions.size() / 2; }
    // The box around every vertex; false (and zeros) for an empty list.
    bool bounds(float& minX, float& minY, float& maxX, float& maxY) const;
};

struct DrawOptions {
    bool meshes = true;  // false: mesh attachments are left out
};

// Fills list (after clearing it) from the skeleton's current world transforms.
// Slots without an attachment, attachments without a picture and slots whose
// colour alpha is 0 are left out.
void buildDrawList(const Skeleton& skeleton, DrawList& list, const DrawOptions& options = {});

}  // namespace engine::skeleton
