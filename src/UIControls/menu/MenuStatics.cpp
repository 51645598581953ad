/*
 * Empties the two window slots and clears the map's statics; resetStatics() only forgets the live
 * map, disposing nothing and leaving the slots alone.
 */
#include "UIControls/menu/MenuStatics.h"

#include "UIControls/window/NoLevelWindow.h"
#include "UIControls/window/StartWindow.h"

namespace tristate {

void MenuStatics::removeStartWindow() { removeWindowSlot(Options::startWindow); }

void MenuStatics::removeNoLevelWindow() { removeWindowSlot(Options::noLevelWindow); }

void MenuStatics::resetStatics() {
    inst = nullptr;
    MAX_LVL_COUNT = 0;
    openLevelID.reset();
}

}  // namespace tristate
