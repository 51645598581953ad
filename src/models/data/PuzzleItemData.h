#pragma once
// One entry of the puzzle section: the pieces placed in one level.
#include <string>

#include <nlohmann/json.hpp>

namespace tristate {

struct PuzzleItemData {
    std::string level;
    int count = 0;  // filled slots
    // Slot number (as text) -> piece id, and piece id -> slot number.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    int normal = 0;
    int smalllight = 0;
};

}  // namespace tristate
