/*
 * Turns one level's SVG document and a pack's art into stroke and fill layers, then creates the
 * level's floor on a fixed stack of display layers. The document has to be read before any layer
 * is built, because the layers are handed its raw pointer. The built layers are gathered into one
 * set of named slots, which both the floor build and the physics trace take as input. Steps that
 * can fail return false and leave the reason in error_.
 */
#include "tools/floorgen/LevelGeometry.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/formats/Amf3.h"
#include "engine/runtime/Log.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"

namespace tristate {

namespace fs = std::filesystem;
using engine::display::DisplayObjectContainer;
using engine::display::TexturePtr;

// Registers this object's space and template lookup with the static LevelPhysics state, so the
// instance constructed last is the one in effect. The lookup captures this and searches tables_
// when it is called, so templates that loadArt stores later are still found; an unknown name gives
// null.
LevelGeometry::LevelGeometry(Settings settings)
    : settings_(std::move(settings)), assets_(settings_.packDir), world_(std::make_shared<DisplayObjectContainer>()) {
    // The world layers, bottom to top.
    DisplayObjectContainer** order[] = {&layers_.bgLayer,         &layers_.objectsBackLayer, &layers_.floorLayer,
                                        &layers_.spongeLayer,     &layers_.objectsInFloorLayer,
                                        &layers_.floorFrontLayer, &layers_.dirtyDeathLayer,  &layers_.objectsLayer,
                                        &layers_.objectsAnimLayer, &layers_.objectsAheadLayer};
    // Children are added in array order, which fixes the drawing order. The slots hold raw
    // pointers, and ownedLayers_ keeps the shared ownership that makes them valid for the life of
    // this object.
    for (auto** slot : order) {
        auto layer = std::make_shared<DisplayObjectContainer>();
        world_->addChild(layer);
        *slot = layer.get();
        ownedLayers_.push_back(std::move(layer));
    }
    LevelPhysics::setSpace(&space_);
    LevelPhysics::setPhysicTableSource([this](const std::string& name) -> const engine::formats::Value* {
        auto it = tables_.find(name);
        return it == tables_.end() ? nullptr : &it->second;
    });
    SampleObj::setDefault();
}

LevelGeometry::~LevelGeometry() { dispose(); }

// The floor goes first because it was given pointers to the drawing layers that are destroyed
// next. Clearing drawing_ then drops the pointers to those layers. A second call, such as the
// destructor's after an explicit dispose, finds no floor and empty lists.
void LevelGeometry::dispose() {
    if (floor_) floor_->dispose();
    floor_.reset();
    for (auto& [slot, layer] : strokes_) layer->dispose();
    for (auto& [slot, layer] : fills_) layer->dispose();
    strokes_.clear();
    fills_.clear();
    drawing_ = {};
    space_.clear();
    // Another instance may have registered its own space since, and that registration must survive
    // this disposal.
    if (LevelPhysics::space() == &space_) LevelPhysics::reset();
    SampleObj::setDefault();
}

// Only the boosters mode changes the name: level "12" gives assets/svg/level_boosters12.svg there
// and assets/svg/level12.svg in every other mode.
std::string LevelGeometry::documentPath(const std::string& levelId, const std::string& gameMode) {
    return "assets/svg/level" + std::string(gameMode == "BoostersGameMode" ? "_boosters" : "") + levelId + ".svg";
}

double LevelGeometry::width() const { return document_ ? document_->width : 0; }
double LevelGeometry::height() const { return document_ ? document_->height : 0; }

// document_ is replaced only after a successful parse, so a failed read keeps whatever was loaded
// before. Read the document before building layers, since they receive the pointer held at that
// moment.
bool LevelGeometry::readDocument() {
    const fs::path path = fs::path(settings_.packDir) / documentPath(settings_.levelId, settings_.gameMode);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open the level document " + path.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto read = SVGFormat::fromText(text.str());
    if (!read.ok()) {
        error_ = "cannot read the level document " + path.string() + ": " + read.error;
        return false;
    }
    document_ = std::move(read.format);
    return true;
}

// Queues the atlases and fill textures, loads them in one go, then reads the physics templates.
// Only a missing objects atlas makes this fail; a missing or malformed template file is logged and
// skipped.
bool LevelGeometry::loadArt() {
    auto atlas = [this](const std::string& base) {
        assets_.enqueue(base + ".atf");
        assets_.enqueue(base + ".xml");
    };
    atlas("assets/animation/someAll/SomeAll");
    for (const auto& name : AssetsStorage::objectsAtlases(settings_.artSet)) atlas("assets/img/objects/" + name);
    for (const auto& t : AssetsStorage::fillTextures(settings_.artSet))
        assets_.enqueueWithName("assets/img/textures/" + t.file, t.name, t.options);
    assets_.loadNow();
    // The set name goes into both the file and the table key: "Cave" reads
    // assets/physic/objectsCave.amf and stores it as PhysicObjectsCaveData, the key the
    // LevelPhysics lookup searches for.
    for (const char* set : {"", "Cave", "Lab", "Lab2"}) {
        const std::string file = "assets/physic/objects" + std::string(set) + ".amf";
        auto read = engine::formats::loadAmf3File((fs::path(settings_.packDir) / file).string());
        if (!read.ok() || !read.value.is_object()) {
            // A file that parses but does not hold an object is also rejected here, and then there
            // is no error text to append.
            engine::logLine("LevelGeometry: no physic templates in " + file + (read.ok() ? "" : ": " + read.error));
            continue;
        }
        tables_["PhysicObjects" + std::string(set) + "Data"] = std::move(read.value);
    }
    // For art set "Lab" this requires an atlas named ObjectsLab.
    if (!assets_.getTextureAtlas("Objects" + settings_.artSet)) {
        error_ = "the pack has no atlas Objects" + settings_.artSet;
        return false;
    }
    return true;
}

// Returns null when the atlas itself is not loaded, so callers need no separate check for it.
TexturePtr LevelGeometry::atlasPicture(const std::string& atlas, const std::string& name) const {
    auto found = assets_.getTextureAtlas(atlas);
    return found ? found->getTexture(name) : nullptr;
}

namespace {
// Both conditions must hold: the small-light mode with art set "Cave" is night, while the same
// mode with "Lab" is not.
bool nightArt(const LevelGeometry::Settings& s) {
    return s.gameMode == "SmallLightGameMode" && (s.artSet.empty() || s.artSet == "Cave");
}
}  // namespace

// Creates one layer per stroke definition, with pictures looked up in the SomeAll atlas through a
// callback that captures this. Layers are appended, so a repeated call without dispose would add a
// second set that the first-match lookups never reach.
void LevelGeometry::buildStrokes() {
    const bool night = nightArt(settings_);
    const SVGStrokeLayer::TextureSource strokePicture = [this](const std::string& name) {
        return atlasPicture("SomeAll", name);
    };
    for (const auto& def : strokeLayerDefs())
        strokes_.emplace_back(def.slot, std::make_unique<SVGStrokeLayer>(
                                            document_.get(), strokePicture, def.label,
                                            strokeTexture(def, settings_.artSet, night), def.sensorKind, def.spacing,
                                            def.pictureOffset, def.pictures));
    connectDrawing();
}

void LevelGeometry::buildFills(SVGGraphicsLayer::Raster raster) {
    const bool night = nightArt(settings_);
    const SVGGraphicsLayer::TextureSource fillTexture = [this](const std::string& name) {
        return assets_.getTexture(name);
    };
    struct FillRow {
        const char* slot;
        const char* label;
        std::string texture;
    };
    // Slots are unique but labels are not: "Sponge" feeds two slots with different textures. Night
    // art changes only the two background rows, for example Bg from FloorBg to FloorBgNight.
    const FillRow fills[] = {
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
    for (const auto& row : fills)
        fills_.emplace_back(row.slot, std::make_unique<SVGGraphicsLayer>(document_.get(), fillTexture, row.label,
                                                                         row.texture, "", 0, raster));
    // Both build methods reconnect the slots, so they can run in either order.
    connectDrawing();
}

// Refills every slot from the layers built so far; a slot whose layer does not exist yet becomes
// null. The pointers stay valid while the lists grow, because each layer is held by its own
// unique_ptr.
void LevelGeometry::connectDrawing() {
    auto fillSlot = [this](std::string_view slot) -> SVGGraphicsLayer* {
        for (auto& [s, layer] : fills_)
            if (s == slot) return layer.get();
        return nullptr;
    };
    auto strokeSlot = [this](std::string_view slot) -> SVGStrokeLayer* {
        for (auto& [s, layer] : strokes_)
            if (s == slot) return layer.get();
        return nullptr;
    };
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

// Needs the document, and takes the drawing slots as they are now, so strokes and fills should be
// built beforehand.
bool LevelGeometry::buildFloor() {
    if (!document_) {
        error_ = "no level document";
        return false;
    }
    FloorContext c;
    c.document = document_.get();
    c.artSet = settings_.artSet;
    c.levelId = settings_.levelId;
    c.gameMode = settings_.gameMode;
    c.appDir = settings_.packDir;
    c.picture = [this](const std::string& atlas, const std::string& name) { return atlasPicture(atlas, name); };
    // Looping animations and stone wheels from the asset store's skeleton data (none without a queue).
    c.loopAnimation = &FloorSkeletons::loopAnimation;
    c.wheelAnimator = &FloorSkeletons::wheelAnimator;
    c.world = layers_;
    c.drawing = drawing_;
    // The callback captures this local by reference, so it must run before the function returns.
    // If create returns without having called it, the build counts as failed, although floor_
    // keeps the created object.
    bool called = false;
    floor_ = BaseObject::create<Floor>(c, [&called] { called = true; }, "Floor");
    if (!called) {
        error_ = "the floor did not finish its build";
        return false;
    }
    return true;
}

// Works from the drawing slots and the document size alone, so it does not need buildFloor to have
// run.
engine::formats::Value LevelGeometry::traceFloorPhysic() const {
    return Floor::traceFloorPhysic(drawing_, width(), height());
}

// Searches by label, not slot, and returns the first match: "Sponge" gives the svgSpongeLayer
// fill, never svgSpongeBgLayer. Null means no such layer was built.
SVGGraphicsLayer* LevelGeometry::fill(const std::string& label) const {
    for (auto& [slot, layer] : fills_)
        if (layer->label() == label) return layer.get();
    return nullptr;
}

SVGStrokeLayer* LevelGeometry::stroke(const std::string& label) const {
    for (auto& [slot, layer] : strokes_)
        if (layer->label() == label) return layer.get();
    return nullptr;
}

}  // namespace tristate
