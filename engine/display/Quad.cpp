/*
 * Turns rectangles into four painter vertices: corners are laid out in local space, mapped through
 * a matrix and given a packed colour, while the local position travels along in the last two
 * vertex fields. The render methods join the object's transform and opacity with the parent's and
 * pass the result to quadVertices, which QuadBatch also calls with a matrix of its choosing. Image
 * takes its corners and texture coordinates from the texture and falls back to the plain quad
 * without one.
 */
#include "engine/display/Quad.h"

namespace engine::display {

Quad::Quad(float width, float height, std::uint32_t rgb) : width_(width), height_(height) { colors_.fill(rgb); }

void Quad::quadVertices(const Matrix& m, float alpha, Vertex out[4]) const {
    const float xs[4] = {0, width_, 0, width_}, ys[4] = {0, 0, height_, height_};
    for (int i = 0; i < 4; ++i) {
        Point p = m.apply(xs[i], ys[i]);
        out[i] = Vertex{p.x, p.y, 0, 0, packColor(colors_[static_cast<std::size_t>(i)], alpha), xs[i], ys[i]};
    }
}

void Quad::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    Vertex v[4];
    quadVertices(Matrix::concat(transformationMatrix(), parentMatrix), parentAlpha * alpha(), v);
    painter.drawQuad(v, nullptr, 0, 0, resolveBlend(blendMode(), parentBlend));
}

// The base Quad is built before texture_, so the size is read while the parameter still holds the
// texture. Null gives a 0 by 0 image.
Image::Image(TexturePtr texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), texture_(std::move(texture)) {}

void Image::setTexture(TexturePtr texture, bool readjust) {
    texture_ = std::move(texture);
    if (readjust) readjustSize();
}

void Image::readjustSize() {
    width_ = texture_ ? texture_->width() : 0;
    height_ = texture_ ? texture_->height() : 0;
}

void Image::quadVertices(const Matrix& m, float alpha, Vertex out[4]) const {
    if (!texture_) {
        Quad::quadVertices(m, alpha, out);
        return;
    }
    // The drawn rectangle is the texture's region, placed inside its frame and
    // stretched with the image's size relative to the texture's.
    Rect r = texture_->drawnRect();
    float tw = texture_->width(), th = texture_->height();
    // A texture 100 wide shown 200 wide gives sx = 2, so a region starting at 10 is drawn from 20.
    // A zero-sized texture gives scale 0 instead of a division by zero.
    float sx = tw != 0 ? width_ / tw : 0, sy = th != 0 ? height_ / th : 0;
    const float xs[4] = {r.x * sx, r.right() * sx, r.x * sx, r.right() * sx};
    const float ys[4] = {r.y * sy, r.y * sy, r.bottom() * sy, r.bottom() * sy};
    float uv[8];
    texture_->cornerUvs(uv);
    for (int i = 0; i < 4; ++i) {
        Point p = m.apply(xs[i], ys[i]);
        out[i] = Vertex{p.x, p.y, uv[2 * i], uv[2 * i + 1], packColor(colors_[static_cast<std::size_t>(i)], alpha), xs[i], ys[i]};
    }
}

void Image::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    if (!texture_ || !texture_->root()) return;
    Vertex v[4];
    quadVertices(Matrix::concat(transformationMatrix(), parentMatrix), parentAlpha * alpha(), v);
    painter.drawQuad(v, texture_->root().get(), texture_->width(), texture_->height(), resolveBlend(blendMode(), parentBlend));
}

}  // namespace engine::display
