#pragma once
// The record of one object placed on the level's objects layer: what the shape builders
// read (physics name, offset, size, transform, breakability) and the solid shapes a
// breakable object keeps so that it can later take them out of the floor body.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Shape.h"
#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

struct InGameObject {
    std::string nameObj;                        // physics name
    engine::physics::Vec2 offset;               // corner of the element in its own frame
    engine::physics::Vec2 size;                 // width, height
    Matrix matrix;                              // the element's full transform
    bool canDestroy = false;                    // breakable
    std::vector<std::shared_ptr<engine::physics::Shape>> shapeList;
};

}  // namespace tristate
