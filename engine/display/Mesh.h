#pragma once
// Textured triangles with per-vertex colour: the drawing primitive that skeletons,
// particles and vector fills use. Fill the public arrays, then call markChanged().
#include <cstdint>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Texture.h"

namespace engine::display {

struct MeshVertex {
    float x = 0, y = 0;  // the mesh's own space
    float u = 0, v = 0;  // texture coordinates of the texture's root (0..1; beyond for repeat)
    std::uint32_t color = 0xFFFFFF;
    float alpha = 1;
};

class Mesh : public DisplayObject {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles

    void setTexture(TexturePtr t) { texture_ = std::move(t); }
    const TexturePtr& texture() const { return texture_; }
    // An application program (null: the standard one). The mesh does not own it.
    void setProgram(ProgramHook* program) { program_ = program; }
    ProgramHook* program() const { return program_; }
    // Maps a texture's own 0..1 coordinates to its root's (for sub-textures).
    static void mapUv(const Texture& t, float u, float v, float& outU, float& outV);
    void clear() { vertices.clear(), indices.clear(); }

    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;
    DisplayObject* hitTest(Point local) override;

protected:
    Rect localBounds() const override;

private:
    TexturePtr texture_;
    ProgramHook* program_ = nullptr;
    std::vector<Vertex> scratch_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine::display
