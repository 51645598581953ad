#pragma once
// The side menus the back key closes: each keeps its open instance in a static
// `inst` of its own class; close() removes it from the display. The gate quiz
// and the debug panel are stand-ins here.
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "UIControls/window/StandInWindow.h"

namespace tristate {

template <class T>
class SideMenu : public StandInWindow {
public:
    explicit SideMenu(const char* name) : StandInWindow(name) { inst = this; }
    ~SideMenu() override {
        if (inst == this) inst = nullptr;
    }
    void close() {
        if (inst == this) inst = nullptr;
        closeWindow();
    }
    // Open for the back key: the instance exists and is on the display.
    static bool isOpen() { return inst && inst->parent() != nullptr; }
    // The open instance (its base: set while the derived part is not yet built).
    inline static SideMenu* inst = nullptr;
};

class BlockerWindow : public SideMenu<BlockerWindow> {
public:
    BlockerWindow() : SideMenu("BlockerWindow") {}
};

// The debug panel (stand-in): shows its name on top of everything.
class CheatPanel : public StandInWindow {
public:
    CheatPanel() : StandInWindow("CheatPanel") {}
};

}  // namespace tristate
