#pragma once
// The level map (stand-in): shows its name; raises "clickLevel" (level id),
// "clickScience" (science item name) and "clickVideo". One map at a time: a
// second one throws, and the navigation refuses it.
#include <stdexcept>

#include "Options.h"
#include "UIControls/menu/MenuStatics.h"
#include "page/StandInScreen.h"
#include "storage/AssetsStorage.h"

namespace tristate {

class Menu : public StandInScreen, public MenuStatics {
public:
    Menu() : StandInScreen("Menu") {
        if (live_) throw std::logic_error("Menu уже есть!");
        live_ = true;
        inst = this;
        Options::isResetLevels = false;  // the map ends a cache-rebuild run
    }
    ~Menu() override {
        live_ = false;
        if (inst == this) inst = nullptr;
    }
    void open() { StandInScreen::open(&AssetsStorage::initMenuAsset, &AssetsStorage::disposeMenuAsset); }

    bool isHeroMove = true;
    bool canGotToLevel = false;

private:
    inline static bool live_ = false;
};

}  // namespace tristate
