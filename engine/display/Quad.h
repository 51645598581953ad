#pragma once
// Rectangles: Quad (a coloured rectangle, also usable fully transparent as a
// touch area) and Image (a textured quad).
#include <array>

#include "engine/display/DisplayObject.h"
#include "engine/display/Texture.h"

namespace engine::display {

class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t rgb = 0xFFFFFF);

    // The colour tint 0xRRGGBB (all four corners).
    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb) { colors_.fill(rgb); }
    // Corners in the order top-left, top-right, bottom-left, bottom-right.
    void setVertexColor(int corner, std::uint32_t rgb) {
        if (corner >= 0 && corner < 4) colors_[static_cast<std::size_t>(corner)] = rgb;
    }
    std::uint32_t vertexColor(int corner) const { return colors_[static_cast<std::size_t>(corner & 3)]; }

    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;

    // The quad's four vertices in `m`'s space (used by QuadBatch as well).
    virtual void quadVertices(const Matrix& m, float alpha, Vertex out[4]) const;
    virtual const Texture* texture() const { return nullptr; }

protected:
    Rect localBounds() const override { return {0, 0, width_, height_}; }
    float width_, height_;
    std::array<std::uint32_t, 4> colors_;
};

class Image : public Quad {
public:
    explicit Image(TexturePtr texture);

    const Texture* texture() const override { return texture_.get(); }
    const TexturePtr& texturePtr() const { return texture_; }
    // Swaps the texture; with `readjust` the image takes the new texture's size.
    void setTexture(TexturePtr texture, bool readjust = false);
    // Sets the unscaled size to the texture's size.
    void readjustSize();

    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;
    void quadVertices(const Matrix& m, float alpha, Vertex out[4]) const override;

private:
    TexturePtr texture_;
};

using QuadPtr = std::shared_ptr<Quad>;
using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine::display
