#pragma once
// Restarts the running instance ids of the level object classes, so that each level
// numbers its objects from 1 (the ids tell an object's contacts from its siblings').
// Called at the start of a level's build and again at its disposal.
namespace tristate {

class UpdateQuantityManager {
public:
    static void setDefaultQuantity();
};

}  // namespace tristate
