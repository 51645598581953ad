/*
 * Turns one level document into stroke layers, fill layers and a floor, and owns all three. Both
 * layer builds append to a list of slot names and layers, then refresh drawing_, a set of plain
 * pointers into those lists. buildFloor copies drawing_ into the floor's context and
 * traceFloorPhysic reads it, so the layers have to be built before either call. Strokes and fills
 * themselves may come in either order. Teardown runs the other way: the floor goes before the
 * layers it was given.
 */
#include "game/LevelBuilder.h"

#include <chrono>

#include "game/Objects/BaseObject.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

namespace tristate {

LevelBuilder::LevelBuilder(const SVGFormat* document, Settings settings, Sources sources)
    : document_(document), settings_(std::move(settings)), sources_(std::move(sources)) {}

LevelBuilder::~LevelBuilder() { dispose(); }

// Both conditions must hold: "SmallLightGameMode" with the art set "Lab" gives false, so that
// level keeps the day textures.
bool LevelBuilder::nightArt(const std::string& gameMode, const std::string& artSet) {
    return gameMode == "SmallLightGameMode" && (artSet.empty() || artSet == "Cave");
}

void LevelBuilder::buildStrokes(const StepTimer& timer) {
    const bool night = nightArt(settings_.level.mode, settings_.artSet);
    // An unset source gives null here; calling an empty std::function would throw.
    const SVGStrokeLayer::TextureSource strokePicture = [this](const std::string& name) {
        return sources_.picture ? sources_.picture("SomeAll", name) : nullptr;
    };
    for (const auto& def : strokeLayerDefs()) {
        const auto t0 = std::chrono::steady_clock::now();
        strokes_.emplace_back(def.slot, std::make_unique<SVGStrokeLayer>(
                                            document_, strokePicture, def.label, strokeTexture(def, settings_.artSet, night),
                                            def.sensorKind, def.spacing, def.pictureOffset, def.pictures));
        if (timer) {
            // Only the timer gets this other spelling; the layer was made with def.label
            // unchanged.
            const std::string label = std::string(def.label) == "DirtyDeathStroke" ? "DirtDeathStroke" : def.label;
            timer(label, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    connectDrawing();
}

void LevelBuilder::buildFills(SVGGraphicsLayer::Raster raster) {
    const bool night = nightArt(settings_.level.mode, settings_.artSet);
    const SVGGraphicsLayer::TextureSource fillTexture = [this](const std::string& name) {
        return sources_.texture ? sources_.texture(name) : nullptr;
    };
    struct FillRow {
        const char* slot;
        const char* label;
        std::string texture;
    };
    // Slots are unique but labels are not: "Sponge" appears twice, so one label is filled by two
    // layers with different textures. Night art changes only the two background rows, WoodBg and
    // Bg.
    const FillRow rows[] = {
        {"svgFloorLayer", "Floor", "Floor"},
        {"svgFloorFrontLayer", "FloorFront", "Floor"},
        {"svgWoodLayer", "Wood", "Wood"},
        {"svgWoodFrontLayer", "WoodFront", "Wood"},
        {"svgBgWoodLayer", "WoodBg", night ? "WoodBgNight" : "WoodBg"},
        {"svgBgFloorLayer", "Bg", night ? "FloorBgNight" : "FloorBg"},
        {"svgSpongeLayer", "Sponge", "Sponge"},
        {"svgSpongeBgLayer", "Sponge", "SpongeBg"},
        {"svgDirtyDeathLayer", "DirtyDeath", "DirtyDeath"},
    };
    for (const auto& row : rows)
        fills_.emplace_back(row.slot,
                            std::make_unique<SVGGraphicsLayer>(document_, fillTexture, row.label, row.texture, "", 0, raster));
    connectDrawing();
}

// Null until the layer is built. The list keeps ownership, so the pointer is good only until
// disposeLayers().
SVGGraphicsLayer* LevelBuilder::fillSlot(std::string_view slot) const {
    for (auto& [s, layer] : fills_)
        if (s == slot) return layer.get();
    return nullptr;
}

SVGStrokeLayer* LevelBuilder::strokeSlot(std::string_view slot) const {
    for (auto& [s, layer] : strokes_)
        if (s == slot) return layer.get();
    return nullptr;
}

// Looks up every slot again on each call, so a first call after buildStrokes() leaves the fill
// pointers null and the call after buildFills() sets them. Only four of the stroke layers are
// passed on this way.
void LevelBuilder::connectDrawing() {
    drawing_.bgFloor = fillSlot("svgBgFloorLayer");
    drawing_.bgWood = fillSlot("svgBgWoodLayer");
    drawing_.spongeBg = fillSlot("svgSpongeBgLayer");
    drawing_.barkBg = strokeSlot("svgBarkStrokeBgLayer");
    drawing_.woodFront = fillSlot("svgWoodFrontLayer");
    drawing_.floorFront = fillSlot("svgFloorFrontLayer");
    drawing_.grass2Back = strokeSlot("svgGrassStroke2LayerBack");
    drawing_.wood = fillSlot("svgWoodLayer");
    drawing_.bark = strokeSlot("svgBarkStrokeLayer");
    drawing_.floor = fillSlot("svgFloorLayer");
    drawing_.grass2 = strokeSlot("svgGrassStroke2Layer");
    drawing_.sponge = fillSlot("svgSpongeLayer");
    drawing_.dirtyDeath = fillSlot("svgDirtyDeathLayer");
}

bool LevelBuilder::buildFloor(const FloorWorldLayers& layers, const std::function<void()>& onBuilt) {
    FloorContext c;
    c.document = document_;
    c.artSet = settings_.artSet;
    c.level = settings_.level;
    c.appDir = settings_.appDir;
    c.picture = sources_.picture;
    // The floor's context gets a callable in both cases, either the caller's or the FloorSkeletons
    // one.
    c.loopAnimation = sources_.loopAnimation ? sources_.loopAnimation : &FloorSkeletons::loopAnimation;
    c.wheelAnimator = sources_.wheelAnimator ? sources_.wheelAnimator : &FloorSkeletons::wheelAnimator;
    c.loadStarted = sources_.loadStarted;
    c.loadFinished = sources_.loadFinished;
    c.world = layers;
    // This is a copy, so layers built after this point do not reach this context.
    c.drawing = drawing_;
    bool called = false;
    // The callback refers to locals of this call, so it must run before create returns and must
    // not be kept. floor_ is assigned only afterwards, so onBuilt still sees the previous floor(),
    // null on a first build.
    floor_ = BaseObject::create<Floor>(
        c,
        [&called, &onBuilt] {
            called = true;
            if (onBuilt) onBuilt();
        },
        "Floor");
    return called;
}

// Works from the drawing layers alone; buildFloor() need not have run.
engine::formats::Value LevelBuilder::traceFloorPhysic(double width, double height) const {
    return Floor::traceFloorPhysic(drawing_, width, height);
}

// Gives one entry per layer, not per texture: a missing "Wood" can appear for both Wood and
// WoodFront.
std::vector<std::string> LevelBuilder::missingFillTextures() const {
    std::vector<std::string> missing;
    for (const auto& [slot, layer] : fills_)
        if (layer->textureMissing()) missing.push_back(layer->fillTexture() + " (layer " + layer->label() + ")");
    return missing;
}

// The first match in creation order wins, so "Sponge" gives svgSpongeLayer; svgSpongeBgLayer can
// be reached only by its slot.
SVGGraphicsLayer* LevelBuilder::fill(const std::string& label) const {
    for (auto& [slot, layer] : fills_)
        if (layer->label() == label) return layer.get();
    return nullptr;
}

SVGStrokeLayer* LevelBuilder::stroke(const std::string& label) const {
    for (auto& [slot, layer] : strokes_)
        if (layer->label() == label) return layer.get();
    return nullptr;
}

// The reset makes a second call do nothing. After takeFloor() the pointer is already null, so the
// new owner has to dispose the floor.
void LevelBuilder::disposeFloor() {
    if (floor_) floor_->dispose();
    floor_.reset();
}

void LevelBuilder::disposeLayers() {
    for (auto& [slot, layer] : strokes_) layer->dispose();
    for (auto& [slot, layer] : fills_) layer->dispose();
    strokes_.clear();
    fills_.clear();
    // These pointers would dangle once the lists are cleared.
    drawing_ = {};
}

void LevelBuilder::dispose() {
    disposeFloor();
    disposeLayers();
}

}  // namespace tristate
