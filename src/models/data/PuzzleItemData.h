#pragma once
// One entry of the puzzle section: the pieces placed in one level.
#include <string>

#include "engine/formats/Value.h"

namespace tristate {

struct PuzzleItemData {
    std::string level;
    int count = 0;  // filled slots
    // Slot number (as text) -> piece id, and piece id -> slot number.
    engine::formats::Value data = engine::formats::Value::object();
    int normal = 0;
    int smalllight = 0;
};

}  // namespace tristate
