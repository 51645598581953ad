#pragma once
// The one build order of a level's geometry: the ten stroke layers and the nine fill
// layers of a level document (in the level's creation order, with the bark and night
// texture rules), then the floor with its placed objects and terrain shapes. The level
// (Game), the floor-cache generator, the headless build tests and the benchmarks all run
// this code; they differ only in where pictures come from and which layers receive them.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Texture.h"
#include "game/Objects/floor/Floor.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"

namespace tristate {

class SVGFormat;
class SVGStrokeLayer;

class LevelBuilder {
public:
    struct Settings {
        LevelRef level{1};
        std::string artSet;  // "", "Cave", "Lab", ...
        std::string appDir;  // holds assets/ (the floor physic file)
    };
    struct Sources {
        // A region of a loaded atlas (stroke pictures, placed pictures), or null.
        std::function<engine::display::TexturePtr(const std::string& atlas, const std::string& name)> picture;
        // A loaded texture by name (fill textures), or null.
        std::function<engine::display::TexturePtr(const std::string& name)> texture;
        // The floor's looping animations and stone wheels; empty: from the asset store's
        // skeleton data (FloorSkeletons), which yields none while no asset queue exists.
        std::function<engine::display::DisplayObjectPtr(const std::string& animId, const std::string& animName)> loopAnimation;
        std::function<std::shared_ptr<WheelAnimator>()> wheelAnimator;
        std::function<void()> loadStarted, loadFinished;
    };
    // Called after each stroke layer is made, with its log label, and the milliseconds it took.
    using StepTimer = std::function<void(const std::string& label, double ms)>;

    LevelBuilder(const SVGFormat* document, Settings settings, Sources sources);
    ~LevelBuilder();
    LevelBuilder(const LevelBuilder&) = delete;
    LevelBuilder& operator=(const LevelBuilder&) = delete;

    // Firefly mode in the art sets "" and "Cave" uses the night textures.
    static bool nightArt(const std::string& gameMode, const std::string& artSet);

    void buildStrokes(const StepTimer& timer = nullptr);
    void buildFills(SVGGraphicsLayer::Raster raster = SVGGraphicsLayer::Raster::Off);
    // Builds the floor onto the given world layers; the callback runs inside the floor's
    // construction, once its physics is in the world. False when the floor did not finish.
    bool buildFloor(const FloorWorldLayers& layers, const std::function<void()>& onBuilt = nullptr);
    // The floor physic file's content traced from the drawn terrain (fills built with Raster::On).
    engine::formats::Value traceFloorPhysic(double width, double height) const;

    // Fill textures that a layer with outlines asked for and did not get (unusable art).
    std::vector<std::string> missingFillTextures() const;

    // Disposes the floor, then the stroke and the fill layers in their creation order.
    void dispose();
    // Disposes the floor only (the level disposes it after its object layers).
    void disposeFloor();
    // Disposes the drawing layers only.
    void disposeLayers();

    // Slot name -> layer, in creation order.
    const std::vector<std::pair<std::string, std::unique_ptr<SVGStrokeLayer>>>& strokes() const { return strokes_; }
    const std::vector<std::pair<std::string, std::unique_ptr<SVGGraphicsLayer>>>& fills() const { return fills_; }
    SVGStrokeLayer* strokeSlot(std::string_view slot) const;
    SVGGraphicsLayer* fillSlot(std::string_view slot) const;
    // By SVG layer label.
    SVGGraphicsLayer* fill(const std::string& label) const;
    SVGStrokeLayer* stroke(const std::string& label) const;
    const FloorDrawingLayers& drawing() const { return drawing_; }
    const std::shared_ptr<Floor>& floor() const { return floor_; }
    // Drops the floor without disposing it (its owner took it).
    std::shared_ptr<Floor> takeFloor() { return std::move(floor_); }

private:
    void connectDrawing();

    const SVGFormat* document_;
    Settings settings_;
    Sources sources_;
    std::vector<std::pair<std::string, std::unique_ptr<SVGStrokeLayer>>> strokes_;
    std::vector<std::pair<std::string, std::unique_ptr<SVGGraphicsLayer>>> fills_;
    FloorDrawingLayers drawing_;
    std::shared_ptr<Floor> floor_;
};

}  // namespace tristate
