#pragma once
// Turns polygon shapes back into a polygon array: one polygon per shape, its local
// vertices in the order the physics layer keeps them, each as [x, y].
#include <memory>
#include <vector>

#include "engine/formats/Value.h"
#include "engine/physics/Shape.h"

namespace tristate {

class FloorPhysicManager {
public:
    static engine::formats::Value getPolygonArr(const std::vector<std::shared_ptr<engine::physics::Shape>>& shapes);
};

}  // namespace tristate
