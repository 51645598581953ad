/*
 * Collects polygon vertices as nested arrays, skipping null shapes and other kinds, so indices can
 * shift: a polygon, a circle and a polygon give two entries.
 */
#include "managers/FloorPhysicManager.h"

namespace tristate {

engine::formats::Value FloorPhysicManager::getPolygonArr(const std::vector<std::shared_ptr<engine::physics::Shape>>& shapes) {
    using engine::formats::Value;
    Value result = Value::array();
    for (const auto& shape : shapes) {
        const auto* polygon = shape ? shape->asPolygon() : nullptr;
        if (!polygon) continue;
        Value out = Value::array();
        for (const auto& v : polygon->localVerts()) out.push_back(Value::array({v.x, v.y}));
        result.push_back(std::move(out));
    }
    return result;
}

}  // namespace tristate
