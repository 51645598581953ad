#pragma once
// A level's geometry built outside a running level: reads a level document from an asset
// pack with its own asset queue, runs the level's build (LevelBuilder, the code Game runs)
// into a display tree and a physics world, and traces the floor physic file from the
// drawn terrain. Used by the floor-cache generator, the headless build tests and the
// level-build benchmark. One instance at a time: it owns the level slots it sets
// (the physics world and the physic template tables) until it is destroyed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/AssetQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/formats/Value.h"
#include "engine/physics/World.h"
#include "game/LevelBuilder.h"
#include "game/Objects/floor/Floor.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"

namespace tristate {

class SVGFormat;
class SVGStrokeLayer;

class LevelGeometry {
public:
    struct Settings {
        std::string packDir;  // holds assets/
        LevelRef level{1};    // the boosters mode reads the "_boosters" documents
        std::string artSet;   // "", "Cave", "Lab"
    };

    explicit LevelGeometry(Settings settings);
    ~LevelGeometry();
    LevelGeometry(const LevelGeometry&) = delete;
    LevelGeometry& operator=(const LevelGeometry&) = delete;

    // Reads that document from a pack folder; null, with `error` set, when it is missing or broken.
    static std::unique_ptr<SVGFormat> loadDocument(const std::string& packDir, const LevelRef& level, std::string& error);

    // Each step returns false with error() set; the later steps need the earlier ones.
    bool readDocument();
    // The atlases "SomeAll" and "Objects" + art set, the fill textures of the art set and
    // the four physic template tables. Missing files are logged and left out.
    bool loadArt();
    // The ten stroke layers and nine fill layers, in the level controller's order;
    // `raster` keeps the grey outlines that the floor physic file is traced from.
    void buildLayers(SVGGraphicsLayer::Raster raster = SVGGraphicsLayer::Raster::Off) {
        buildStrokes();
        buildFills(raster);
    }
    void buildStrokes();
    void buildFills(SVGGraphicsLayer::Raster raster = SVGGraphicsLayer::Raster::Off);
    // The floor: the layers and placed objects on the world layers, the placed objects'
    // shapes and the floor physic file's terrain in the world. Needs buildLayers().
    bool buildFloor();
    // The floor physic file's content traced from the drawn terrain (buildLayers(On)).
    engine::formats::Value traceFloorPhysic() const;
    // Traces the floor physic file of one level document of the pack (the whole build above,
    // rasters on) and writes it where the level reads it. False with the reason in `error`;
    // `polygons` gets the count written.
    static bool writeFloorPhysicFile(const Settings& settings, std::string& error, std::size_t& polygons);
    // Fill textures the drawn layers asked for and the pack did not have.
    std::vector<std::string> missingFillTextures() const {
        return builder_ ? builder_->missingFillTextures() : std::vector<std::string>{};
    }

    const std::string& error() const { return error_; }
    const SVGFormat* document() const { return document_.get(); }
    // Width and height of the document (the world's size).
    double width() const;
    double height() const;
    // The world container holding the world layers in drawing order.
    const engine::display::SpritePtr& worldLayer() const { return world_; }
    engine::physics::World& space() { return space_; }
    const std::shared_ptr<Floor>& floor() const;
    engine::display::AssetQueue& assets() { return assets_; }
    // The fill layer or stroke layer of a label, or null.
    SVGGraphicsLayer* fill(const std::string& label) const;
    SVGStrokeLayer* stroke(const std::string& label) const;

private:
    LevelBuilder& builder();
    engine::display::TexturePtr atlasPicture(const std::string& atlas, const std::string& name) const;
    void dispose();

    Settings settings_;
    std::string error_;
    std::unique_ptr<SVGFormat> document_;
    engine::display::AssetQueue assets_;
    std::map<std::string, engine::formats::Value> tables_;
    std::unique_ptr<LevelBuilder> builder_;
    FloorWorldLayers layers_;
    std::vector<engine::display::SpritePtr> ownedLayers_;
    engine::display::SpritePtr world_;
    engine::physics::World space_;
};

}  // namespace tristate
