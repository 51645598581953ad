#pragma once
// One fill layer of a level: every sub-path of its path elements drawn as a polygon
// filled with a repeating texture. On desktops the same outlines are also kept, filled
// plain grey, as the raster source of the floor's physics. The shape is drawn again when
// the graphics context is created anew ("context3DCreate"); each redraw replaces the
// layer's materials instead of adding to them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Bitmap.h"
#include "engine/display/EventDispatcher.h"
#include "engine/display/Shape.h"
#include "engine/display/Texture.h"
#include "engine/display/VectorPath.h"

namespace tristate {

class SVGFormat;
class SVGGraphic;

// The grey outlines of a fill layer, drawn into bitmaps for tracing.
class RasterSprite {
public:
    static constexpr std::uint32_t kGrey = 0xACACAC;
    void clear() { fills_.clear(); }
    bool empty() const { return fills_.empty(); }
    const std::vector<engine::display::VectorPath>& fills() const { return fills_; }
    // Fills every outline into the bitmap, moved by (dx, dy).
    void drawInto(engine::display::Bitmap& bitmap, float dx = 0, float dy = 0) const;

private:
    friend class SVGGraphicsLayer;
    std::vector<engine::display::VectorPath> fills_;
};

// A texture material made for one element's fill.
struct FillMaterial {
    engine::display::TexturePtr texture;
    std::uint32_t tint = 0xFFFFFF;
};

class SVGGraphicsLayer {
public:
    using TextureSource = std::function<engine::display::TexturePtr(const std::string& name)>;
    enum class Raster { Auto, On, Off };  // Auto: on for the desktop platforms

    // The document and the texture source must outlive the layer (a redraw reads them).
    SVGGraphicsLayer(const SVGFormat* document, TextureSource textures, std::string label, std::string fillTexture = "",
                     std::string strokeTexture = "", double strokeWidth = 0, Raster raster = Raster::Auto);
    ~SVGGraphicsLayer();
    SVGGraphicsLayer(const SVGGraphicsLayer&) = delete;
    SVGGraphicsLayer& operator=(const SVGGraphicsLayer&) = delete;

    const std::shared_ptr<engine::display::Shape>& shape() const { return shape_; }
    const RasterSprite& sprite() const { return sprite_; }
    bool isFull() const { return isFull_; }
    const std::string& label() const { return label_; }
    const std::string& fillTexture() const { return fillTexture_; }
    // An element asked for the fill texture and the source had none (its outline is
    // still drawn into the raster).
    bool textureMissing() const { return textureMissing_; }
    std::size_t materialCount() const { return materials_.size(); }
    // The polygons drawn on the shape by the last drawing (for the raster and tests).
    int polygonCount() const { return polygons_; }

    void dispose();

protected:
    void initStart() { isFull_ = true; }
    void svgParse(bool withSprite);

private:
    void drawElement(const SVGGraphic& element, double tx, double ty, bool withSprite);
    void endFill(bool withSprite);

    const SVGFormat* document_;
    TextureSource textures_;
    std::string label_, fillTexture_, strokeTexture_;
    double strokeWidth_;
    std::shared_ptr<engine::display::Shape> shape_;
    RasterSprite sprite_;
    std::vector<std::shared_ptr<FillMaterial>> materials_;
    bool isFull_ = false;
    bool textureMissing_ = false;
    int polygons_ = 0;
    bool fillOpen_ = false;
    engine::display::EventDispatcher* framework_ = nullptr;
    engine::display::ListenerId contextListener_ = 0;
    bool disposed_ = false;
};

}  // namespace tristate
