/*
 * Turns a posed skeleton into flat vertex and index arrays. buildDrawList walks the draw order
 * once, skips slots with nothing to show, and appends the vertices of each remaining slot, then
 * one item recording where they lie. Positions come from the bones' world matrices, so
 * Skeleton::updateWorldTransform has to run first. Items point into the skeleton and its data, so
 * a list must not be used after either is gone.
 */
#include "engine/skeleton/DrawList.h"

#include <algorithm>

namespace engine::skeleton {
namespace {

// Two triangles over corners in the order RegionAttachment::update writes them: bottom-left,
// top-left, top-right, bottom-right.
constexpr std::uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};

void pushColor(DrawList& list, const Color& c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) list.colors.insert(list.colors.end(), {c.r, c.g, c.b, c.a});
}

}  // namespace

bool DrawList::bounds(float& minX, float& minY, float& maxX, float& maxY) const {
    minX = minY = maxX = maxY = 0;
    if (positions.size() < 2) return false;
    minX = maxX = positions[0];
    minY = maxY = positions[1];
    // The first pair seeded the box, so the scan starts at the second. Positions 1, 2, 5, -3 give
    // a box from (1, -3) to (5, 2).
    for (std::size_t i = 2; i + 1 < positions.size(); i += 2) {
        minX = std::min(minX, positions[i]);
        maxX = std::max(maxX, positions[i]);
        minY = std::min(minY, positions[i + 1]);
        maxY = std::max(maxY, positions[i + 1]);
    }
    return true;
}

void buildDrawList(const Skeleton& skeleton, DrawList& list, const DrawOptions& options) {
    list.clear();
    const auto& bones = skeleton.bones();
    for (const Slot* slot : skeleton.drawOrder()) {
        const Attachment* att = slot->attachment;
        if (!att || !att->region) continue;
        const Color c{skeleton.color.r * slot->color.r * att->color.r, skeleton.color.g * slot->color.g * att->color.g,
                      skeleton.color.b * slot->color.b * att->color.b, skeleton.color.a * slot->color.a * att->color.a};
        if (c.a <= 0) continue;
        DrawItem item;
        item.slot = slot;
        item.region = &*att->region;
        item.texture = att->region->texture;
        item.blend = slot->data->blend;
        // Read before this slot appends anything. A mesh that follows a single quad gets
        // firstVertex 4 and firstIndex 6, while its own indices still count from 0.
        item.firstVertex = static_cast<std::uint32_t>(list.vertexCount());
        item.firstIndex = static_cast<std::uint32_t>(list.indices.size());
        const Bone& bone = *slot->bone;
        if (att->type == AttachmentType::Region) {
            const auto& r = static_cast<const RegionAttachment&>(*att);
            for (int i = 0; i < 4; ++i) {
                float wx, wy;
                bone.localToWorld(r.offsets[i * 2], r.offsets[i * 2 + 1], wx, wy);
                list.positions.insert(list.positions.end(), {wx, wy});
            }
            list.uvs.insert(list.uvs.end(), r.uvs, r.uvs + 8);
            pushColor(list, c, 4);
            list.indices.insert(list.indices.end(), kQuad, kQuad + 6);
            item.vertexCount = 4;
            item.indexCount = 6;
        } else if (att->type == AttachmentType::Mesh) {
            // Skipping has to happen before the first append; otherwise the arrays would hold
            // vertices that no item covers.
            if (!options.meshes) continue;
            const auto& m = static_cast<const MeshAttachment&>(*att);
            const std::size_t n = static_cast<std::size_t>(m.vertexCount);
            // A deform of another length, such as the empty one, is ignored and the setup vertices
            // are drawn.
            const bool deformed = slot->deform.size() == m.deformLength();
            if (!m.weighted) {
                const float* v = deformed ? slot->deform.data() : m.vertices.data();
                for (std::size_t i = 0; i < n; ++i) {
                    float wx, wy;
                    bone.localToWorld(v[i * 2], v[i * 2 + 1], wx, wy);
                    list.positions.insert(list.positions.end(), {wx, wy});
                }
            } else {
                // Three cursors walk parallel arrays: b through bones (a count, then that many
                // bone indices), w through weights (x, y, weight) and f through the deform (x, y).
                // A vertex stored as 2, 0, 3 is bound to bones 0 and 3 and moves b by 3, w by 6
                // and f by 4.
                std::size_t b = 0, w = 0, f = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const int count = m.bones[b++];
                    float wx = 0, wy = 0;
                    for (int k = 0; k < count; ++k) {
                        const Bone& wb = bones[static_cast<std::size_t>(m.bones[b++])];
                        float vx = m.weights[w], vy = m.weights[w + 1];
                        const float weight = m.weights[w + 2];
                        if (deformed) {
                            // Here the deform holds offsets, one pair per bone influence, not
                            // whole positions as in the unweighted branch.
                            vx += slot->deform[f];
                            vy += slot->deform[f + 1];
                        }
                        w += 3;
                        f += 2;
                        float px, py;
                        wb.localToWorld(vx, vy, px, py);
                        wx += px * weight;
                        wy += py * weight;
                    }
                    list.positions.insert(list.positions.end(), {wx, wy});
                }
            }
            list.uvs.insert(list.uvs.end(), m.uvs.begin(), m.uvs.end());
            pushColor(list, c, n);
            list.indices.insert(list.indices.end(), m.triangles.begin(), m.triangles.end());
            item.vertexCount = static_cast<std::uint32_t>(n);
            item.indexCount = static_cast<std::uint32_t>(m.triangles.size());
        } else {
            continue;
        }
        list.items.push_back(item);
    }
}

}  // namespace engine::skeleton
