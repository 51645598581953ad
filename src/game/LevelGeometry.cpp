/*
 * Builds a level's geometry from a pack without a running game. The steps run in order:
 * readDocument, loadArt, the layers, then the floor or the trace; those that can fail leave their
 * reason in error_. A LevelBuilder made on first use does the building, drawing its pictures from
 * this object's asset queue. The constructor also points the LevelPhysics statics at this object's
 * space and tables, and dispose() gives them up. writeFloorPhysicFile runs the whole chain on a
 * temporary instance, but skips the floor.
 */
#include "game/LevelGeometry.h"

#include <filesystem>

#include "engine/formats/Amf3.h"
#include "engine/formats/FileRead.h"
#include "engine/runtime/Log.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "managers/FileManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"

namespace tristate {

namespace fs = std::filesystem;
using engine::display::DisplayObjectContainer;
using engine::display::TexturePtr;

// assets_ reads the member settings_, not the parameter, which has been moved from by then. This
// relies on settings_ being declared before assets_ in the class.
LevelGeometry::LevelGeometry(Settings settings)
    : settings_(std::move(settings)), assets_(settings_.packDir), world_(std::make_shared<DisplayObjectContainer>()) {
    // The world layers, bottom to top.
    DisplayObjectContainer** order[] = {&layers_.bgLayer,          &layers_.objectsBackLayer,    &layers_.floorLayer,
                                        &layers_.spongeLayer,      &layers_.objectsInFloorLayer, &layers_.floorFrontLayer,
                                        &layers_.dirtyDeathLayer,  &layers_.objectsLayer,        &layers_.objectsAnimLayer,
                                        &layers_.objectsAheadLayer};
    // Each entry is the address of a field in layers_, so the loop creates a container, adds it to
    // the world and stores its plain pointer in that field. The array order is therefore the
    // drawing order.
    for (auto** slot : order) {
        auto layer = std::make_shared<DisplayObjectContainer>();
        world_->addChild(layer);
        *slot = layer.get();
        // layers_ holds plain pointers only; this list keeps the containers alive for them. The
        // move comes last because it empties the local pointer.
        ownedLayers_.push_back(std::move(layer));
    }
    LevelPhysics::setSpace(&space_);
    // Tables are looked up at call time, so those that loadArt() adds later are found too. A table
    // that was not loaded gives null.
    LevelPhysics::setPhysicTableSource([this](const std::string& name) -> const engine::formats::Value* {
        auto it = tables_.find(name);
        return it == tables_.end() ? nullptr : &it->second;
    });
    SampleObj::setDefault();
}

LevelGeometry::~LevelGeometry() { dispose(); }

void LevelGeometry::dispose() {
    // The builder goes first: its destructor disposes the floor and the layers while the space and
    // the world containers still exist.
    builder_.reset();
    space_.clear();
    // If another instance has installed its own space in the meantime, the statics are left to it.
    if (LevelPhysics::space() == &space_) LevelPhysics::resetStatics();
    SampleObj::setDefault();
}

double LevelGeometry::width() const { return document_ ? document_->width : 0; }
double LevelGeometry::height() const { return document_ ? document_->height : 0; }

// `error` is written only on failure and names the full path, with separate messages for a file
// that cannot be opened and one that cannot be parsed.
std::unique_ptr<SVGFormat> LevelGeometry::loadDocument(const std::string& packDir, const LevelRef& level, std::string& error) {
    const fs::path path = fs::path(packDir) / level.documentPath();
    // Read as the game reads pack files: a regular file of at most a level document's size.
    auto file = engine::formats::readRegularFile(path, SVGFormat::kMaxDocumentBytes);
    if (!file.ok()) {
        error = "cannot open the level document " + path.string() + ": " + file.error;
        return nullptr;
    }
    auto read = SVGFormat::fromText(file.bytes);
    if (!read.ok()) {
        error = "cannot read the level document " + path.string() + ": " + read.error;
        return nullptr;
    }
    // The move is needed because a member of a local is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(read.format);
}

// Call this before anything creates the builder, which takes the document pointer once and keeps
// it. A failed read also drops a document loaded earlier.
bool LevelGeometry::readDocument() {
    document_ = loadDocument(settings_.packDir, settings_.level, error_);
    return document_ != nullptr;
}

// Only a missing "Objects" atlas for the art set makes this fail; a physic table that cannot be
// read is logged and skipped.
bool LevelGeometry::loadArt() {
    auto atlas = [this](const std::string& base) {
        assets_.enqueue(base + ".atf");
        assets_.enqueue(base + ".xml");
    };
    atlas("assets/animation/someAll/SomeAll");
    for (const auto& name : AssetsStorage::objectsAtlases(settings_.artSet)) atlas("assets/img/objects/" + name);
    for (const auto& t : AssetsStorage::fillTextures(settings_.artSet))
        assets_.enqueueWithName("assets/img/textures/" + t.file, t.name, t.options);
    // Everything has to be queued before this call, and the atlas check below depends on its
    // result.
    assets_.loadNow();
    // All four sets are read whatever the level's art set is. For "Cave",
    // assets/physic/objectsCave.amf becomes the table "PhysicObjectsCaveData".
    for (const char* set : {"", "Cave", "Lab", "Lab2"}) {
        const std::string file = "assets/physic/objects" + std::string(set) + ".amf";
        auto read = engine::formats::loadAmf3File((fs::path(settings_.packDir) / file).string());
        if (!read.ok() || !read.value.is_object()) {
            engine::logLine("LevelGeometry: no physic templates in " + file + (read.ok() ? "" : ": " + read.error));
            continue;
        }
        tables_["PhysicObjects" + std::string(set) + "Data"] = std::move(read.value);
    }
    if (!assets_.getTextureAtlas("Objects" + settings_.artSet)) {
        error_ = "the pack has no atlas Objects" + settings_.artSet;
        return false;
    }
    return true;
}

TexturePtr LevelGeometry::atlasPicture(const std::string& atlas, const std::string& name) const {
    auto found = assets_.getTextureAtlas(atlas);
    return found ? found->getTexture(name) : nullptr;
}

// Created once, on first use, with the document as it is then. The sources capture `this`, which
// is sound because builder_ belongs to this object and goes first in dispose().
LevelBuilder& LevelGeometry::builder() {
    if (!builder_) {
        LevelBuilder::Sources sources;
        sources.picture = [this](const std::string& atlas, const std::string& name) { return atlasPicture(atlas, name); };
        sources.texture = [this](const std::string& name) { return assets_.getTexture(name); };
        // Looping animations and stone wheels from the asset store's skeleton data (none without a queue).
        sources.loopAnimation = &FloorSkeletons::loopAnimation;
        sources.wheelAnimator = &FloorSkeletons::wheelAnimator;
        // The two Settings structs order their fields differently: here the pack folder comes
        // last, as the builder's appDir.
        builder_ = std::make_unique<LevelBuilder>(
            document_.get(), LevelBuilder::Settings{settings_.level, settings_.artSet, settings_.packDir}, std::move(sources));
    }
    return *builder_;
}

void LevelGeometry::buildStrokes() { builder().buildStrokes(); }

void LevelGeometry::buildFills(SVGGraphicsLayer::Raster raster) { builder().buildFills(raster); }

bool LevelGeometry::buildFloor() {
    if (!document_) {
        error_ = "no level document";
        return false;
    }
    if (!builder().buildFloor(layers_)) {
        error_ = "the floor did not finish its build";
        return false;
    }
    return true;
}

// Returns a reference, so the case without a builder needs a static empty pointer to refer to.
const std::shared_ptr<Floor>& LevelGeometry::floor() const {
    static const std::shared_ptr<Floor> none;
    return builder_ ? builder_->floor() : none;
}

engine::formats::Value LevelGeometry::traceFloorPhysic() const {
    return builder_ ? builder_->traceFloorPhysic(width(), height()) : engine::formats::Value();
}

// The temporary level installs its own space in LevelPhysics while this runs, so no other level
// should be in use. `polygons` stays 0 on every failure.
bool LevelGeometry::writeFloorPhysicFile(const Settings& settings, std::string& error, std::size_t& polygons) {
    polygons = 0;
    LevelGeometry level(settings);
    if (!level.readDocument() || !level.loadArt()) {
        error = level.error();
        return false;
    }
    // Written as a negation so that NaN is refused as well: NaN > 0 is false, and a `<= 0` test
    // would let it through.
    if (!(level.width() > 0 && level.height() > 0)) {
        error = "the document has no positive width and height";
        return false;
    }
    // Raster::On is required for the trace below. The floor is not built, since the trace reads
    // only the drawing layers.
    level.buildLayers(SVGGraphicsLayer::Raster::On);
    // A layer without its texture would still trace, but the pack is broken: say so and
    // write nothing rather than a cache that hides the fault.
    if (const auto missing = level.missingFillTextures(); !missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        error = "unusable fill textures: " + names;
        return false;
    }
    const auto content = level.traceFloorPhysic();
    if (!content.is_object()) {
        error = "the document is too large to trace";
        return false;
    }
    const fs::path out = fs::path(settings.packDir) / settings.level.floorCachePath();
    std::error_code ec;
    // The error code only keeps this from throwing; if the folder could not be made, the write
    // below fails and reports it.
    fs::create_directories(out.parent_path(), ec);
    const auto bytes = FileManager::getByteArray(content);
    if (bytes.empty() || !FileManager::writeBytesToFile(out.string(), bytes)) {
        error = "cannot write " + out.string();
        return false;
    }
    // Adds up the entries under each key, so lists of 3 and 5 give 8. It runs only after the file
    // has been written.
    for (const auto& [key, value] : content.items()) polygons += value.size();
    return true;
}

// Unlike builder(), this lookup does not create a builder; before the first build it returns null.
SVGGraphicsLayer* LevelGeometry::fill(const std::string& label) const { return builder_ ? builder_->fill(label) : nullptr; }

SVGStrokeLayer* LevelGeometry::stroke(const std::string& label) const { return builder_ ? builder_->stroke(label) : nullptr; }

}  // namespace tristate
