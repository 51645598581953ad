/*
 * Builds one stroke layer: the geometry member samples the layer's curves into tiles, and picture
 * layers then get one image per tile in a batch. The constructor prepares the batch and the
 * picture before it calls svgParse, which needs both. Sensor rows come from the same geometry, so
 * they exist with or without pictures.
 */
#include "svgUtil/svgToPath/SVGStrokeLayer.h"

#include "engine/runtime/Log.h"

namespace tristate {

SVGStrokeLayer::SVGStrokeLayer(const SVGFormat* document, const TextureSource& textures, std::string label,
                               std::string strokeTexture, std::string sensorKind, double tileSpacing, double pictureOffset,
                               bool pictures)
    : geometry_(std::move(label), tileSpacing),
      strokeTexture_(std::move(strokeTexture)),
      sensorKind_(std::move(sensorKind)),
      pictureOffset_(pictureOffset),
      pictures_(pictures) {
    if (pictures_) {
        stroke_ = std::make_shared<engine::display::QuadBatch>();
        const std::string name = "moss/stroke/" + strokeTexture_;
        auto texture = textures ? textures(name) : nullptr;
        if (texture) {
            picture_ = std::make_shared<engine::display::Image>(texture);
            // The pivot lies pictureOffset short of the full height: a texture 40 high with an
            // offset of 6 turns about y = 34, and that point is placed on the tile.
            picture_->setPivot(0, texture->height() - float(pictureOffset_));
        } else {
            engine::logLine("SVGStrokeLayer: no texture " + name + " for the layer " + geometry_.label());
        }
    }
    svgParse(document);
}

SVGStrokeLayer::~SVGStrokeLayer() { dispose(); }

void SVGStrokeLayer::svgParse(const SVGFormat* document) {
    geometry_.svgParse(document);
    if (!stroke_) return;
    stroke_->clear();
    // Without the texture the batch stays empty, but the geometry has already been read.
    if (!picture_) return;
    for (const auto& tile : geometry_.tilePlacements()) {
        // One image serves as the stamp for all tiles. Position, rotation and mirroring are set
        // anew each time, so nothing carries over from the tile before.
        picture_->setPosition(float(tile.x), float(tile.y));
        picture_->setRotation(float(tile.rotation));
        picture_->setScaleY(tile.mirrored ? -1.0f : 1.0f);
        stroke_->addImage(*picture_);
    }
    picture_->setScaleY(1);
    picture_->setRotation(0);
}

std::vector<StrokeSensorRow> SVGStrokeLayer::initLayer(const std::string& displayLayer) const {
    return geometry_.sensorRows(sensorKind_, displayLayer);
}

void SVGStrokeLayer::dispose() {
    geometry_.dispose();
    if (stroke_) {
        stroke_->removeFromParent(false);
        stroke_->dispose();
    }
    if (picture_) picture_->dispose();
    picture_.reset();
}

}  // namespace tristate
