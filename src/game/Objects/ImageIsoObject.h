#pragma once
// The picture-object base: builds polygon shapes from polygon arrays, fits a picture's
// physic template to where and how an object is placed, traces bitmaps into convex
// polygons and moves body and display part together.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Bitmap.h"
#include "engine/formats/Value.h"
#include "engine/physics/Shape.h"
#include "game/Objects/BaseObject.h"

namespace tristate {

class BitmapDataIso;
struct InGameObject;

class ImageIsoObject : public BaseObject {
public:
    using ShapeList = std::vector<std::shared_ptr<engine::physics::Shape>>;
    using Value = engine::formats::Value;

    ImageIsoObject(std::string path = "", Vec2 position = {}, bool animate = false, Vec2 offset = {},
                   MaterialPtr material = nullptr, CompoundPtr compound = nullptr, int quality = 2);

    // One polygon shape per polygon of at least three vertices, in order, moved by the
    // translation within the body's frame.
    static ShapeList createShapeListWithAmf(const Value& polygons, Vec2 translation = {}, const MaterialPtr& material = nullptr,
                                            const FilterPtr& filter = nullptr);

    // Traces the field inside bounds into convex polygon shapes: marching squares, then
    // simplification and convex decomposition (Delaunay refinement on) of each outline.
    static ShapeList createShapeListIsoImageObject(const BitmapDataIso& field, const engine::physics::Bounds& bounds,
                                                   Vec2 translation, const MaterialPtr& material, Vec2 granularity,
                                                   int quality = 4, double simplification = 1.5,
                                                   const FilterPtr& filter = nullptr);

    // The floor's tracing of a bitmap into a polygon array (threshold 128, 8 × 8 cells,
    // quality 4, tolerance 5). Consumes the bitmap.
    static Value getShapesWithBitmapData(std::unique_ptr<engine::display::Bitmap> bitmap, Vec2 translation = {});

    // Fits the placed object's template from the named table and adds its shapes to the body.
    void addShapesToBodyAmf(InGameObject& placed, const std::string& tableName, bool withOffset = false,
                            const FilterPtr& filter = nullptr);
    // Adds one group of polygons of a floor kind ("floor", "sponge", "dirtyDeath") to the body.
    void addShapesToBodyWithAmf(const Value& polygons, Vec2 translation = {}, InGameObject* placed = nullptr,
                                std::string_view kind = "floor", const FilterPtr& filter = nullptr);

    void initBody() override {}
    // Moves every shape so that the centre of mass lies at the body's origin and records
    // the shift as the body's user data "graphicOffset".
    void updateCentreMass();

    void updatePosition();
    virtual void updateGraphicsPosition() {}
    virtual void updateCompoundPosition();
    virtual void updateBodyPosition();
    Vec2& position() { return _position; }
    void setPosition(Vec2 position) {
        _position = position;
        updatePosition();
    }

protected:
    int _quality = 2;
};

}  // namespace tristate
