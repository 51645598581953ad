/*
 * Builds collision shapes for picture objects from two sources: ready polygon arrays and traced
 * bitmaps. For a placed object, addShapesToBodyAmf finds the template, fits it and works out its
 * translation, then addShapesToBodyWithAmf turns the polygons into shapes on the body according to
 * the floor kind. Bitmap tracing goes the other way and can return plain polygon data instead of
 * shapes. The position methods move the physics part first and the graphics after it.
 */
#include "game/Objects/ImageIsoObject.h"

#include <cmath>

#include "com/physicConverter/PhysicConverter.h"
#include "constants/EnumCbType.h"
#include "constants/FloorPhysicType.h"
#include "constants/MaterialType.h"
#include "engine/physics/Geometry.h"
#include "engine/runtime/Log.h"
#include "game/Objects/BitmapDataIso.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/InGameObject.h"
#include "managers/FloorPhysicManager.h"
#include "utils/NumberText.h"

namespace tristate {

using engine::physics::Polygon;

namespace {
// Elements after the first two are ignored, and out is left untouched when the vertex is refused.
bool readVertex(const engine::formats::Value& vertex, engine::physics::Vec2& out) {
    if (!vertex.is_array() || vertex.size() < 2 || !vertex[0].is_number() || !vertex[1].is_number()) return false;
    out = {vertex[0].get<double>(), vertex[1].get<double>()};
    return true;
}

// Shapes whose translation is no finite vector would stay where they were made,
// an invisible slab at the level's corner: they are dropped with a log line.
bool finiteTranslation(engine::physics::Vec2 t) {
    if (std::isfinite(t.x) && std::isfinite(t.y)) return true;
    engine::logLine("[ImageIsoObject] dropped the shapes of an object whose translation is not finite (" + numberToText(t.x) +
                    ", " + numberToText(t.y) + ")");
    return false;
}
}  // namespace

// A null material is replaced here by the iso default, so the base class does not fall back to its
// own BASE_MATERIAL.
ImageIsoObject::ImageIsoObject(std::string path, engine::physics::Vec2 position, bool animate, engine::physics::Vec2 offset,
                               MaterialPtr material, CompoundPtr compound, int quality)
    : BaseObject(std::move(path), position, animate, offset, material ? std::move(material) : MaterialType::BASE_ISO_MATERIAL,
                 std::move(compound)),
      _quality(quality) {}

// Bad input shrinks the result instead of failing: unreadable vertices are left out, and a polygon
// with fewer than three good ones is skipped, as is one that yields no shape. List indices
// therefore need not match the indices in the input.
ImageIsoObject::ShapeList ImageIsoObject::createShapeListWithAmf(const Value& polygons, Vec2 translation,
                                                                 const MaterialPtr& material, const FilterPtr& filter) {
    ShapeList list;
    if (!polygons.is_array()) return list;
    if (!finiteTranslation(translation)) return list;
    std::vector<engine::physics::Vec2> verts;
    for (const Value& polygon : polygons) {
        if (!polygon.is_array() || polygon.size() < 3) continue;
        verts.clear();
        engine::physics::Vec2 v;
        for (const Value& vertex : polygon)
            if (readVertex(vertex, v)) verts.push_back(v);
        // The earlier size test counted raw entries; four entries with two unreadable ones pass it
        // and are stopped here.
        if (verts.size() < 3) continue;
        auto shape = Polygon::make(verts, material, filter);
        if (!shape) continue;
        shape->translate(translation);
        list.push_back(std::move(shape));
    }
    return list;
}

ImageIsoObject::ShapeList ImageIsoObject::createShapeListIsoImageObject(const BitmapDataIso& field,
                                                                        const engine::physics::Bounds& bounds, Vec2 translation,
                                                                        const MaterialPtr& material, Vec2 granularity,
                                                                        int quality, double simplification,
                                                                        const FilterPtr& filter) {
    ShapeList list;
    // An empty area or a cell size of zero or less would give the tracer no usable grid, so the
    // result is an empty list.
    if (bounds.width() <= 0 || bounds.height() <= 0 || granularity.x <= 0 || granularity.y <= 0) return list;
    if (!finiteTranslation(translation)) return list;
    auto outlines =
        engine::physics::marchingSquares([&field](double x, double y) { return field.iso(x, y); }, bounds, granularity, quality);
    // Holes in the terrain (a cave, a tunnel) stay hollow: each outline is decomposed with
    // the holes inside it.
    for (const auto& convex : engine::physics::decomposeOutlines(outlines, simplification, true)) {
        auto shape = Polygon::make(convex, material, filter);
        if (!shape) continue;
        shape->translate(translation);
        list.push_back(std::move(shape));
    }
    return list;
}

engine::formats::Value ImageIsoObject::getShapesWithBitmapData(std::unique_ptr<engine::display::Bitmap> bitmap,
                                                               Vec2 translation) {
    BitmapDataIso field(std::move(bitmap), 128);
    // The shapes serve just to carry geometry into the polygon array, so they get neither material
    // nor filter.
    ShapeList shapes = createShapeListIsoImageObject(field, field.bounds(), translation, nullptr, {8, 8}, 4, 5, nullptr);
    Value result = FloorPhysicManager::getPolygonArr(shapes);
    field.dispose();
    shapes.clear();
    return result;
}

// A floor gets one solid set of shapes. A sponge gets two sets from the same polygons, one solid
// and one fluid, so it both collides and acts as a liquid. "dirtyDeath" gets the fluid set alone,
// and any other kind gets a single set without fluid or special type.
void ImageIsoObject::addShapesToBodyWithAmf(const Value& polygons, Vec2 translation, InGameObject* placed, std::string_view kind,
                                            const FilterPtr& filter) {
    if (!_body) return;
    ShapeList solid;
    if (kind == FloorPhysicType::FLOOR || kind == FloorPhysicType::SPONGE) {
        solid = createShapeListWithAmf(polygons, translation, _material, filter);
        for (auto& shape : solid) _body->addShape(shape);
    }
    if (kind != FloorPhysicType::FLOOR) {
        for (auto& shape : createShapeListWithAmf(polygons, translation, _material, filter)) {
            if (kind == FloorPhysicType::SPONGE) {
                shape->cbTypes().add(EnumCbType::SPONGE_TYPE);
                shape->setFluidEnabled(true);
                shape->setFluidDensity(1);
                shape->setViscosity(30);
            } else if (kind == FloorPhysicType::DIRTY_DEATH) {
                shape->cbTypes().add(EnumCbType::DIRTY_DEATH_TYPE);
                shape->setFluidEnabled(true);
                shape->setFluidDensity(4);
                shape->setViscosity(10);
            }
            _body->addShape(shape);
        }
    }
    // Only a destroyable object remembers its shapes, and only the solid ones, so for "dirtyDeath"
    // the list ends up empty. The move is fine here because the body was given these shapes above.
    if (placed) {
        if (placed->canDestroy) placed->shapeList = std::move(solid);
        else placed->shapeList.clear();
    }
}

// Returns without adding anything when the table, the name, the template or the fitted result is
// absent. The text "null" counts as no name.
void ImageIsoObject::addShapesToBodyAmf(InGameObject& placed, const std::string& tableName, bool withOffset,
                                        const FilterPtr& filter) {
    const Value* table = LevelPhysics::physicTable(tableName);
    if (!table || !table->is_object()) return;
    if (!placed.nameObj || *placed.nameObj == "null") return;
    auto it = table->find(*placed.nameObj);
    if (it == table->end()) return;
    const double w = placed.size.x, h = placed.size.y;
    const Matrix& m = placed.matrix;
    auto fitted = PhysicConverter::applyConvert(&*it, w, h, m);
    if (!fitted) return;
    const double bw = (*fitted).value("w", 0.0), bh = (*fitted).value("h", 0.0);
    const double sx = m.a < 0 ? -1 : 1, sy = m.d < 0 ? -1 : 1;
    // Centres the fitted template in the placed size, on the side the mirroring points to. With tx
    // 100, width 80 and fitted width 60, the x translation is 100 + 10 = 110; mirrored it is 100 -
    // 60 - 10 = 30.
    Vec2 t{m.tx + (sx < 0 ? -bw : 0) + sx * (w - bw) / 2, m.ty + (sy < 0 ? -bh : 0) + sy * (h - bh) / 2};
    if (withOffset) {
        // The offset is mirrored along with the picture, so it keeps pointing to the same part of
        // it.
        t.x += sx * placed.offset.x;
        t.y += sy * placed.offset.y;
    }
    addShapesToBodyWithAmf((*fitted)["a"], t, &placed, FloorPhysicType::FLOOR, filter);
}

// Call it once, after the last shape is added. A second call would find the centre already at the
// origin and overwrite "graphicOffset" with a shift of about zero.
void ImageIsoObject::updateCentreMass() {
    if (!_body) return;
    // Kept as a copy, because moving the shapes below moves the centre of mass too.
    const Vec2 com = _body->localCOM();
    for (auto& shape : _body->shapes()) shape->translate(-com);
    _body->userData().set("graphicOffset", com);
}

// A compound takes precedence over a single body. Graphics come last, so an override can read the
// new physics position.
void ImageIsoObject::updatePosition() {
    if (_compound) updateCompoundPosition();
    else updateBodyPosition();
    updateGraphicsPosition();
}

void ImageIsoObject::updateCompoundPosition() {
    if (!_compound) return;
    const Vec2 p = _position;
    // Every visited body is put at the same point, so differences in layout have to come from the
    // shapes inside the bodies.
    _compound->visitBodies([p](engine::physics::Body& body) { body.setPosition(p); });
}

void ImageIsoObject::updateBodyPosition() {
    if (_body) _body->setPosition(_position);
}

}  // namespace tristate
