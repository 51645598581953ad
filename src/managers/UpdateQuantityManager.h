#pragma once
// Restarts the running instance ids of the level object classes, so that each level
// numbers its objects from 1 (the ids tell an object's contacts from its siblings').
// Called at the start of a level's build and again at its disposal. The level names its
// classes' resets, in its order: the managers know no level object class.
#include <span>

namespace tristate {

class UpdateQuantityManager {
public:
    using Reset = void (*)();
    static void setDefaultQuantity(std::span<const Reset> resets);
};

}  // namespace tristate
