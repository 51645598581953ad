#include "managers/BlockerManager.h"

#include "Options.h"
#include "models/ConfigModel.h"

namespace tristate {

void BlockerManager::init() {
    if (Options::configModel && Options::configModel->blocker.count == 0) {
        Options::needShowBlocker = false;
        Options::needLockWithBlocker = false;
    }
}

bool BlockerManager::applyCurrentBlocker() { return false; }

}  // namespace tristate
