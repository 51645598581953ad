/*
 * Turns a level document into its ground: the drawn layers, the placed objects and the static
 * bodies under them. The constructor reads the "Objects" layer into records, initGraphics shows
 * them, and initBody gives them shapes, rewrites the terrain cache if asked and reads it back.
 * onResult then adds the terrain and the border, puts both bodies into the world and reports the
 * end of loading. The records are the shared state and the order matters: initGraphics rewrites a
 * shown record's offset and makes the pictures that initBody relies on.
 */
#include "game/Objects/floor/Floor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/FloorPhysicType.h"
#include "constants/MaterialType.h"
#include "engine/display/Bitmap.h"
#include "engine/formats/Amf3.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/gameObjects/StoneWheel.h"
#include "managers/FileManager.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/SVGParams.h"
#include "svgUtil/svgParser/graphic/SVGImage.h"
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"
#include "svgUtil/svgToPath/SVGStrokeLayer.h"
#include "utils/NumberText.h"

namespace tristate {

using engine::formats::Value;
using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::Polygon;

namespace {

using Ms = std::chrono::steady_clock;

double msSince(Ms::time_point start) { return std::chrono::duration<double, std::milli>(Ms::now() - start).count(); }

void logTime(const std::string& phase, Ms::time_point start) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", msSince(start));
    engine::logLine(">> [Floor] [Time] " + phase + " " + text);
}

// Placed-object flags are on only for the number 1 or the text "1".
bool flag(const Value& params, const char* key) { return SVGParams::isOneFlag(params, key); }

// Texts of params follow the one rule of the level reader, so that a number
// written in one element matches the same number written in another.
std::optional<std::string> text(const Value& params, const char* key) { return SVGParams::text(params, key); }

// A number param: missing, null, false, 0 or "" give the default; a text is read as a
// decimal number from its start; a value that is no finite number gives the default too.
double number(const Value& params, const char* key, double fallback = 0) {
    // The fallback is tested again after the read, because a text or number in the document can
    // still come out as infinite or not a number and would spoil later arithmetic.
    const double v = SVGParams::number(params, key, fallback);
    return std::isfinite(v) ? v : fallback;
}

// The drawings share the document's coordinates, so each part sits at the layer's origin to line
// up with the others. A missing layer or part is skipped, as a level need not have each kind of
// drawing.
void stack(engine::display::DisplayObjectContainer* layer, const engine::display::DisplayObjectPtr& part) {
    if (!layer || !part) return;
    part->setPosition(0, 0);
    layer->addChild(part);
}

void stackFill(engine::display::DisplayObjectContainer* layer, SVGGraphicsLayer* fill) {
    if (fill) stack(layer, fill->shape());
}

// The stroke layer can exist without a stroke to show, so both are tested.
void stackStroke(engine::display::DisplayObjectContainer* layer, SVGStrokeLayer* stroke) {
    if (stroke && stroke->stroke()) stack(layer, stroke->stroke());
}

}  // namespace

Floor::Floor(FloorContext context, Callback callback, std::string bodyName)
    : ImageIsoObject("", {}, false, {}, MaterialType::FLOOR_MATERIAL),
      context_(std::move(context)),
      _bodyName(std::move(bodyName)),
      _callback(std::move(callback)) {
    if (context_.document) {
        _mainWidth = context_.document->width;
        _mainHeight = context_.document->height;
    }
    // Read before the construction hooks run: they need the records.
    initSVG();
}

Floor::~Floor() = default;

// Makes one record for each image of the "Objects" layer. A document without that layer, or with
// an empty one, leaves no records, and the floor is then built from drawings, terrain and border
// alone.
void Floor::initSVG() {
    const auto start = Ms::now();
    _inGameObjects.clear();
    const SVGLayer* layer = context_.document ? context_.document->getLayerByName("Objects") : nullptr;
    if (!layer || layer->paths.empty()) return;
    offsetXFloor = layer->allTransform().tx;
    offsetYFloor = layer->allTransform().ty;
    // The key is the position among all the layer's paths, not among its images: for image, path,
    // image the keys are 0 and 2. removeInGameObject expects this same number.
    for (std::size_t index = 0; index < layer->paths.size(); ++index) {
        const auto* image = dynamic_cast<const SVGImage*>(layer->paths[index].get());
        if (!image) continue;
        ++_maxCount;
        const Value& params = image->params;
        const std::string picture = image->imgName.value_or("");
        const bool animBase = picture == "animBase";
        auto record = InGameObject::getInGameObject();
        record->i = int(index);
        record->objType = text(params, "objType");
        const bool noVisible = flag(params, "noVisible");
        bool pushable = false, rotating = false;
        if (animBase) {
            record->animId = text(params, "animId");
            record->graphName = text(params, "animName").value_or("");
            // The word "null" and not an empty text: initBody falls back to graphName when
            // physicName is empty, but skips the object on "null".
            record->physicName = "null";
            record->layer = "anim";
        } else {
            record->canDestroy = flag(params, "canDestroy");
            record->destroyId = text(params, "destroyId");
            pushable = flag(params, "isDynamic");
            const std::string physic = text(params, "physic").value_or("");
            record->graphName = noVisible ? "" : picture;
            // Picks the shape template: an explicit "physic" wins, and a hidden object uses its
            // picture's name so that it still blocks. A visible "box" without "physic" leaves this
            // empty, and initBody then takes "box" from graphName.
            record->physicName = !physic.empty() ? physic : (noVisible ? picture : "");
            const std::string l = text(params, "layer").value_or("floor");
            // A missing or unknown layer name becomes "floor", so a spelling slip in the document
            // still puts the object somewhere visible.
            record->layer = (l == "back" || l == "infloor" || l == "ahead" || l == "anim") ? l : "floor";
        }
        // Needed for the animBase case, where the name came from animName; an empty graphName
        // makes initGraphics pass over the record.
        if (noVisible) record->graphName.clear();
        const auto rotateType = text(params, "isRotateType");
        rotating = rotateType && !rotateType->empty();
        // Only objects that can be pushed or turned get an object of their own with its own body.
        // The others add their shapes to the floor's single static body.
        if (pushable || rotating) {
            if (record->objType && *record->objType == "StoneWheel")
                record->sampleObj = BaseObject::create<StoneWheel>(context_.wheelAnimator ? context_.wheelAnimator() : nullptr);
            else record->sampleObj = BaseObject::create<SampleObj>();
            if (pushable) record->sampleObj->isOnlyBig = flag(params, "isOnlyBig");
            if (rotating) {
                record->sampleObj->isRotateType = *rotateType;
                record->sampleObj->rotateSpeed = number(params, "rotateSpeed");
            }
        }
        // Coordinates and sizes that are not finite become 0, so one bad element cannot put such
        // values into the placement.
        const double x = std::isfinite(image->x) ? image->x : 0, y = std::isfinite(image->y) ? image->y : 0;
        record->offset = {x, y};
        record->size = {std::isfinite(image->width) ? image->width : 0, std::isfinite(image->height) ? image->height : 0};
        record->matrix = image->allTransform();
        _inGameObjects[record->i] = record;
    }
    logTime("initSVG:", start);
}

namespace {
// A centre point, the signs that mirror the part on each axis, and the rotation; the size is
// applied by the callers.
struct Placement {
    double x, y, sx, sy, r;
};

// The placement of a shown part on a placed object, by the registry's one rule: turns
// the element's own centre about the origin (rewriting the record's offset, so it runs
// once per object) and centres the part on the result.
Placement place(InGameObject& record) {
    const Matrix& m = record.matrix;
    Options::Vector offset{record.offset.x, record.offset.y};
    const auto p = Options::placeOnObject(record.size.x, record.size.y, offset, {m.a, m.b, m.c, m.d, m.tx, m.ty});
    // The turned offset is kept in the record, since initBody later positions an object's body
    // from it.
    record.offset = {offset.x, offset.y};
    return {p.x, p.y, p.signX, p.signY, p.rotation};
}
}  // namespace

// Centres the pivot in texture pixels, sizes the picture, then mirrors and turns it. Width and
// height are set while the picture is unturned, so the rotation has no part in the sizing.
void Floor::placePicture(InGameObject& record) {
    const Placement p = place(record);
    auto& image = *record.image;
    const float tw = image.texturePtr() ? image.texturePtr()->width() : 0;
    const float th = image.texturePtr() ? image.texturePtr()->height() : 0;
    image.setPivot(tw / 2, th / 2);
    image.setWidth(float(record.size.x));
    image.setHeight(float(record.size.y));
    image.setPosition(float(p.x), float(p.y));
    // Multiplies instead of assigning, to keep the scale the width has just set. A texture 200
    // wide shown at 100 has scale 0.5, and a mirrored one ends at -0.5.
    image.setScaleX(image.scaleX() * float(p.sx));
    image.setScaleY(image.scaleY() * float(p.sy));
    image.setRotation(float(p.r));
}

// Sets the scales outright and leaves the pivot alone, so it is the animation's own origin that
// lands on the element's centre.
void Floor::placeAnimation(InGameObject& record, engine::display::DisplayObject& anim, double scaleX, double scaleY) {
    const Placement p = place(record);
    anim.setPosition(float(p.x), float(p.y));
    anim.setScaleX(float(scaleX * p.sx));
    anim.setScaleY(float(scaleY * p.sy));
    anim.setRotation(float(p.r));
}

void Floor::initGraphics() {
    const auto start = Ms::now();
    const auto& d = context_.drawing;
    const auto& w = context_.world;
    // Within one layer a later child is drawn over an earlier one, so the order of these calls is
    // the drawing order: bark goes over wood, and grass2 over floor.
    stackFill(w.bgLayer, d.bgFloor);
    stackFill(w.bgLayer, d.bgWood);
    stackFill(w.bgLayer, d.spongeBg);
    stackStroke(w.bgLayer, d.barkBg);
    stackFill(w.floorLayer, d.woodFront);
    stackFill(w.floorLayer, d.floorFront);
    stackStroke(w.floorLayer, d.grass2Back);
    stackFill(w.floorFrontLayer, d.wood);
    stackStroke(w.floorFrontLayer, d.bark);
    stackFill(w.floorFrontLayer, d.floor);
    stackStroke(w.floorFrontLayer, d.grass2);
    stackFill(w.spongeLayer, d.sponge);
    stackFill(w.dirtyDeathLayer, d.dirtyDeath);
    logTime("initGraphics (prepare):", start);

    for (auto& [index, record] : _inGameObjects) {
        if (record->graphName.empty()) continue;
        // An animation is placed at half scale and goes to its own layer; the loop moves on before
        // the atlas lookup, since no picture is needed.
        if (record->layer == "anim" && record->animId) {
            auto anim = context_.loopAnimation ? context_.loopAnimation(*record->animId, record->graphName) : nullptr;
            if (!anim) continue;
            placeAnimation(*record, *anim, 0.5, 0.5);
            if (record->sampleObj) record->sampleObj->visualAnim = anim;
            if (w.objectsAnimLayer) w.objectsAnimLayer->addChild(anim);
            record->anim = anim;
            record->needHide = true;
            continue;
        }
        // Objects of the "ahead" layer have their own atlas: with the artSet "1" the name is
        // "Objects1" for the other layers and "Objects12" for "ahead". initBody adds the same "2"
        // to the name of the shape table.
        const std::string atlas = "Objects" + context_.artSet + (record->layer == "ahead" ? "2" : "");
        auto texture = context_.picture ? context_.picture(atlas, record->graphName) : nullptr;
        if (!texture) continue;
        engine::display::DisplayObjectPtr shown;
        // An object with a type shows its own skeleton instead of the picture, and the texture
        // serves only to measure it. For a placed width of 120 and a texture 240 wide the skeleton
        // gets scale 0.5.
        if (record->objType) {
            if (record->sampleObj && record->sampleObj->visualAnim) {
                record->anim = record->sampleObj->visualAnim;
                // Scaled so that the skeleton covers the picture's placed size.
                placeAnimation(*record, *record->anim, record->size.x / double(texture->width()),
                               record->size.y / double(texture->height()));
                shown = record->anim;
            }
        } else {
            record->image = std::make_shared<engine::display::Image>(texture);
            record->image->setTouchable(false);
            placePicture(*record);
            if (record->sampleObj) record->sampleObj->visualImage = record->image;
            shown = record->image;
        }
        if (!shown) continue;
        record->needHide = true;
        engine::display::DisplayObjectContainer* target = nullptr;
        if (record->layer == "back") target = w.objectsBackLayer;
        else if (record->layer == "infloor") target = w.objectsInFloorLayer;
        else if (record->layer == "floor") target = w.objectsLayer;
        else if (record->layer == "ahead") target = w.objectsAheadLayer;
        if (target) {
            target->addChild(shown);
            // Measured after addChild, because the bounds are those in the parent's coordinates.
            // They include the mirroring and rotation already applied.
            const auto b = shown->boundsInParent();
            record->x1 = double(b.x), record->x2 = double(b.right()), record->y1 = double(b.y), record->y2 = double(b.bottom());
        }
    }
    logTime("initGraphics (allTime):", start);
}

void Floor::initBody() {
    const auto start = Ms::now();
    // The body stays out of the world until onResult has added the terrain, so no step meets a
    // half-built floor.
    _body = Body::make(BodyType::Static);
    setObjectName(_bodyName);
    const auto& floorFilter = CollisionFilterType::FLOOR_COLLISION_FILTER;
    for (auto& [index, record] : _inGameObjects) {
        // The physics name goes before the picture's name; a record with neither, such as a hidden
        // animation base without its "null" mark, would get no shapes.
        if (!record->physicName.empty()) record->nameObj = record->physicName;
        else if (!record->graphName.empty()) record->nameObj = record->graphName;
        if (!record->nameObj || *record->nameObj == "null") continue;
        InGameObject& placed = *record;
        const double sx = placed.matrix.a < 0 ? -1 : 1, sy = placed.matrix.d < 0 ? -1 : 1;
        const std::string table = "PhysicObjects" + context_.artSet + (placed.layer == "ahead" ? "2" : "") + "Data";
        // The template lookup reads nameObj through InGameObject's physics-name field.
        if (auto& obj = placed.sampleObj) {
            // The object's own body gets no filter here; it is chosen below, once it is known
            // whether the object turns.
            obj->addShapesToBodyAmf(placed, table, false, nullptr);
            if (auto body = obj->body(); body && !body->shapes().empty()) {
                // The centre of mass is copied before the loop, because moving the shapes changes
                // it. Shapes go back by it and the body forward by it, so the object stays in
                // place but turns about its centre. With a centre of (30, 20), an offset of (100,
                // 50) and no mirroring, the body stands at (130, 70).
                const Vec2 com = body->localCOM();
                for (auto& shape : body->shapes()) shape->translate(-com);
                body->setPosition({placed.offset.x * sx + com.x, placed.offset.y * sy + com.y});
            }
            obj->updateAfterCreate();
            if (auto body = obj->body()) {
                const bool rotating = !obj->isRotateType.empty();
                for (auto& shape : body->shapes())
                    shape->setFilter(rotating ? CollisionFilterType::SPIDER_WEB_FILTER
                                              : CollisionFilterType::BORDER_FLOOR_COLLISION_FILTER);
                // Started last, when the body has its final centre, position and filters.
                if (rotating) obj->initRotate();
            }
        } else {
            addShapesToBodyAmf(placed, table, true, floorFilter);
            // The sensor copies its place and rotation from the picture, so a destroyable object
            // without a picture gets none.
            if (placed.canDestroy && placed.image) {
                const auto& img = *placed.image;
                placed.sensor = addInObjectSensor(double(img.x()), double(img.y()), std::abs(placed.size.x),
                                                  std::abs(placed.size.y), double(img.rotation()), placed);
            }
        }
    }
    logTime("initBody (allPhysic):", start);

    const std::string path = context_.level.floorCachePath();
    const std::string full = (std::filesystem::path(context_.appDir) / path).string();
    const auto writeStart = Ms::now();
    if (context_.rewritePhysicFile) {
        // The new cache replaces the old one in one step (FileManager writes durably, so a
        // failed or interrupted write keeps the old one); a level with nothing to trace has none.
        std::vector<std::uint8_t> bytes;
        if (_mainWidth > 0 && _mainHeight > 0)
            if (const Value traced = traceFloorPhysic(context_.drawing, _mainWidth, _mainHeight); traced.is_object())
                bytes = FileManager::getByteArray(traced);
        std::error_code ec;
        // Empty bytes also come from a document beyond the tracing limit, which yields no object;
        // the old cache is then removed and not used for a drawing it no longer matches. The error
        // code keeps a missing file from throwing.
        if (bytes.empty()) std::filesystem::remove(full, ec);
        else FileManager::writeBytesToFile(full, bytes);
    }
    logTime("initBody (drawFloorPhysicToAmf):", writeStart);

    // Each way out of this method from here goes through onResult, which calls loadFinished, so
    // the two hooks stay paired even when the cache cannot be used.
    if (context_.loadStarted) context_.loadStarted();
    // A missing, empty or broken cache must not stop the build: the level goes on with
    // the placed objects' shapes and the border.
    std::error_code ec;
    // If the size cannot be read, file_size returns its largest value and not 0, so the file goes
    // on to the loader, which reports the failure.
    if (!std::filesystem::exists(full, ec) || std::filesystem::file_size(full, ec) == 0) {
        engine::logLine("Floor: no floor physic file " + path + ", the level has no terrain shapes");
        onResult(nullptr);
        return;
    }
    auto read = engine::formats::loadAmf3File(full);
    if (!read.ok()) {
        engine::logLine("Floor: cannot read the floor physic file: " + read.error);
        onResult(nullptr);
        return;
    }
    // The pointer is to a local value, so onResult has to finish with it before returning and must
    // not keep it.
    onResult(&read.value);
}

// Completes the floor with or without terrain: null content skips only the cached shapes, while
// the border, the bodies and the notices still follow.
void Floor::onResult(const Value* content) {
    const auto start = Ms::now();
    if (content && content->is_object()) {
        struct Kind {
            std::string_view key;
            const FilterPtr& filter;
        };
        for (const Kind& k : {Kind{FloorPhysicType::FLOOR, CollisionFilterType::FLOOR_COLLISION_FILTER},
                              Kind{FloorPhysicType::SPONGE, CollisionFilterType::SPONGE_COLLISION_FILTER},
                              Kind{FloorPhysicType::DIRTY_DEATH, CollisionFilterType::FLOOR_COLLISION_FILTER}}) {
            // A kind absent from the cache is normal: traceFloorPhysic leaves out sponge and
            // dirtyDeath when their drawings are missing or empty.
            auto it = content->find(std::string(k.key));
            if (it != content->end()) addShapesToBodyWithAmf(*it, _position, nullptr, k.key, k.filter);
        }
        logTime("initBody (getFloorPhysicOfAmf):", start);
    }
    // Written so that a negative or not-a-number size also becomes 0.
    const double W = _mainWidth > 0 ? _mainWidth : 0, H = _mainHeight > 0 ? _mainHeight : 0;
    _bodyBorder = Body::make(BodyType::Static);
    _bodyBorder->cbTypes().add(EnumCbType::LEVEL_BORDER_TYPE);
    // Bottom, left, top and right strips, each 1 unit thick and just inside the document. At 1000
    // by 600 the bottom one starts at y = 599 and the right one at x = 999.
    const double rects[4][4] = {{0, H - 1, W, 1}, {0, 0, 1, H}, {0, 0, W, 1}, {W - 1, 0, 1, H}};
    for (const auto& r : rects)
        if (auto shape = Polygon::rect(r[0], r[1], r[2], r[3], MaterialType::FLOOR_MATERIAL,
                                       CollisionFilterType::BORDER_FLOOR_COLLISION_FILTER))
            _bodyBorder->addShape(shape);
    auto* world = LevelPhysics::space();
    if (world) world->add(_bodyBorder);

    _body->cbTypes().add(EnumCbType::FLOOR_TYPE);
    _body->userData().set("name", _bodyName);
    // This gives the floor's own body a shared pointer back to the floor. dispose erases it, as
    // the two would otherwise keep each other alive.
    _body->userData().set("graphic", engine::display::DisplayObjectPtr(shared_from_this()));
    if (world) world->add(_body);
    logTime("initBody (otherPhysic):", start);
    logTime("initBody (allTime):", start);

    if (context_.world.floorFrontLayer) context_.world.floorFrontLayer->addChild(shared_from_this());
    if (context_.loadFinished) context_.loadFinished();
    setTouchable(false);
    if (_callback) {
        // Moved out before the call, so it runs once, and a callback that disposes the floor does
        // not destroy the function being run.
        auto callback = std::move(_callback);
        _callback = nullptr;
        callback();
    }
}

std::shared_ptr<Body> Floor::addInObjectSensor(double x, double y, double width, double height, double rotation,
                                               InGameObject& placed) {
    auto body = Body::make(BodyType::Static, {x, y});
    body->setRotation(rotation);
    // The sensor is narrower than the object, 0.4 of its width and 0.7 of its height, so a graze
    // at the edge does not count. An object of 100 by 50 gets a box of 40 by 35.
    auto shape = Polygon::box(width * 0.4, height * 0.7);
    if (!shape) return nullptr;
    shape->setSensorEnabled(true);
    shape->cbTypes().add(EnumCbType::IN_GAME_OBJECT_TYPE);
    // A bare address of the record, which must stay alive for as long as this shape can be
    // touched.
    shape->userData().set("inGameObject", &placed);
    body->addShape(shape);
    if (auto* world = LevelPhysics::space()) world->add(body);
    return body;
}

// Takes one object's shapes out of the ground and leaves its record and picture alone. An unknown
// index, or a call before initBody has made the body, does nothing.
void Floor::removeInGameObject(int i) {
    auto it = _inGameObjects.find(i);
    if (it == _inGameObjects.end() || !_body) return;
    for (auto& shape : it->second->shapeList)
        if (shape && shape->body() == _body.get()) _body->removeShape(*shape);
    // Emptied so that a second call for the same object finds nothing to remove.
    it->second->shapeList.clear();
}

// Paints the drawings into bitmaps and traces their outlines. The result tells two cases apart: an
// empty object for a document under one pixel a side, and a value that is no object for one that
// is too large.
Value Floor::traceFloorPhysic(const FloorDrawingLayers& drawing, double width, double height) {
    Value content = Value::object();
    // The negated test also catches a size that is not a number, since comparisons with it are
    // false.
    if (!(width >= 1 && height >= 1)) return content;
    // Both the sides and the area are limited before the bitmap is made. The area uses whole
    // pixels, as the bitmap does: 2000.9 by 1000.5 counts as 2,000,000.
    if (!(width <= MAX_TRACE_SIDE && height <= MAX_TRACE_SIDE && std::floor(width) * std::floor(height) <= MAX_TRACE_PIXELS)) {
        engine::logLine("Floor: the level document's size " + numberToText(width) + " x " + numberToText(height) +
                        " is beyond the tracing limit (" + numberToText(MAX_TRACE_SIDE) + " a side, " +
                        numberToText(MAX_TRACE_PIXELS) + " pixels); no floor physic is traced");
        return Value();
    }
    const int w = int(width), h = int(height);
    auto trace = [&](std::initializer_list<SVGGraphicsLayer*> layers) {
        // The layers of one call are drawn into the same bitmap, so overlapping floor and wood are
        // traced as one mass without inner edges. Each call has its own bitmap, which keeps sponge
        // apart from floor.
        auto bitmap = std::make_unique<engine::display::Bitmap>(w, h);
        bitmap->fill(0);
        for (auto* layer : layers)
            if (layer) layer->sprite().drawInto(*bitmap);
        return ImageIsoObject::getShapesWithBitmapData(std::move(bitmap));
    };
    // The ground is traced even when its layers are missing, so this key is present whenever
    // tracing runs.
    content["floor"] = trace({drawing.floor, drawing.wood, drawing.floorFront, drawing.woodFront});
    if (drawing.sponge && drawing.sponge->isFull()) content["sponge"] = trace({drawing.sponge});
    if (drawing.dirtyDeath && drawing.dirtyDeath->isFull()) content["dirtyDeath"] = trace({drawing.dirtyDeath});
    return content;
}

void Floor::dispose() {
    if (!isLive()) return;
    // Records go first, while the floor's body still exists for shapes they may refer to.
    for (auto& [index, record] : _inGameObjects) record->dispose();
    _inGameObjects.clear();
    if (_bodyBorder) {
        // The border leaves the world before it is stripped, so the world does not hold a body
        // without shapes or type.
        _bodyBorder->setWorld(nullptr);
        _bodyBorder->clearShapes();
        _bodyBorder->cbTypes().clear();
        _bodyBorder->userData().clear();
        _bodyBorder.reset();
    }
    // A floor disposed before loading ends does not report completion afterwards.
    _callback = nullptr;
    if (_body) _body->userData().erase("graphic");
    ImageIsoObject::dispose();
}

}  // namespace tristate
