#include "managers/UpdateQuantityManager.h"

#include "game/Objects/gameObjects/SampleObj.h"

namespace tristate {

// Classes with a running id that exist in this build, in the level's reset order; the
// droplet, tile, web, trigger and drop classes join this list when they are built.
void UpdateQuantityManager::setDefaultQuantity() {
    SampleObj::setDefault();
}

}  // namespace tristate
