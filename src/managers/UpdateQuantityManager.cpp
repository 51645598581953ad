/*
 * Runs the caller's reset functions in the order given, skipping null entries.
 */
#include "managers/UpdateQuantityManager.h"

namespace tristate {

void UpdateQuantityManager::setDefaultQuantity(std::span<const Reset> resets) {
    for (Reset reset : resets)
        if (reset) reset();
}

}  // namespace tristate
