#pragma once
// The side menus the back key closes (stand-ins): each keeps its open instance
// in a static `inst` of its own class; close() removes it from the display.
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

class PlayPuzzlePage : public SideMenu<PlayPuzzlePage> {
public:
    PlayPuzzlePage() : SideMenu("PlayPuzzlePage") {}
};
class PuzzleMenu : public SideMenu<PuzzleMenu> {
public:
    PuzzleMenu() : SideMenu("PuzzleMenu") {}
};
class AboutUsMenu : public SideMenu<AboutUsMenu> {
public:
    AboutUsMenu() : SideMenu("AboutUsMenu") {}
};
class SettingsMenu : public SideMenu<SettingsMenu> {
public:
    SettingsMenu() : SideMenu("SettingsMenu") {}
};
class CrossPromoMenu : public SideMenu<CrossPromoMenu> {
public:
    CrossPromoMenu() : SideMenu("CrossPromoMenu") {}
};
// close() from the back key does not run the callback it was given.
class RateUsMenu : public SideMenu<RateUsMenu> {
public:
    RateUsMenu() : SideMenu("RateUsMenu") {}
};

}  // namespace tristate
