#pragma once
// One stroke layer of a level: its geometry (sub-paths sampled into tile positions) and,
// for the picture layers, the tile picture laid at every tile in one picture batch.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Texture.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

namespace tristate {

class SVGFormat;

class SVGStrokeLayer {
public:
    // Finds a texture by name (the atlas "SomeAll" of the asset store); null when missing.
    using TextureSource = std::function<engine::display::TexturePtr(const std::string& name)>;

    // Reads and samples the layer at once; with pictures it fills `stroke` with the
    // picture "moss/stroke/" + strokeTexture at every tile.
    SVGStrokeLayer(const SVGFormat* document, const TextureSource& textures, std::string label, std::string strokeTexture = "",
                   std::string sensorKind = "", double tileSpacing = 1, double pictureOffset = 0, bool pictures = false);
    ~SVGStrokeLayer();
    SVGStrokeLayer(const SVGStrokeLayer&) = delete;
    SVGStrokeLayer& operator=(const SVGStrokeLayer&) = delete;

    // The sensor rows of the layer's sub-paths for the tile groups; the display layer
    // name goes to the fire and ice rows.
    std::vector<StrokeSensorRow> initLayer(const std::string& displayLayer = "") const;
    void dispose();

    const std::string& label() const { return geometry_.label(); }
    const std::string& sensorKind() const { return sensorKind_; }
    const StrokeLayerGeometry& geometry() const { return geometry_; }
    // The picture batch; null for layers without pictures.
    const std::shared_ptr<engine::display::QuadBatch>& stroke() const { return stroke_; }

protected:
    void svgParse(const SVGFormat* document);

private:
    StrokeLayerGeometry geometry_;
    std::string strokeTexture_;
    std::string sensorKind_;
    double pictureOffset_;
    bool pictures_;
    std::shared_ptr<engine::display::Image> picture_;
    std::shared_ptr<engine::display::QuadBatch> stroke_;
};

}  // namespace tristate
