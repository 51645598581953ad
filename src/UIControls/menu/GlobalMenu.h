#pragma once
// The title screen (stand-in): shows its name; raises "clickMap" to ask for the level map.
#include "page/StandInScreen.h"
#include "storage/AssetsStorage.h"

namespace tristate {

class GlobalMenu : public StandInScreen {
public:
    static constexpr const char* CLICK_MAP = "clickMap";
    GlobalMenu() : StandInScreen("GlobalMenu") {}
    void open() { StandInScreen::open(&AssetsStorage::initGlobalMenuAsset, &AssetsStorage::disposeGlobalMenuAsset); }
};

}  // namespace tristate
