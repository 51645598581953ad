#pragma once
// The level map (stand-in): shows its name; raises "clickLevel" (level id),
// "clickScience" (science item name) and "clickVideo". One map at a time: a
// second one throws, and the navigation refuses it.
#include <optional>
#include <stdexcept>
#include <string>

#include "Options.h"
#include "page/StandInScreen.h"
#include "storage/AssetsStorage.h"

namespace tristate {

class Menu : public StandInScreen {
public:
    static constexpr const char* CLICK_LEVEL = "clickLevel";
    static constexpr const char* CLICK_SCIENCE = "clickScience";
    static constexpr const char* CLICK_VIDEO = "clickVideo";
    inline static int MAX_LVL_COUNT = 0;
    // The level the map brings its hero to when it opens.
    inline static std::optional<std::string> openLevelID;

    Menu() : StandInScreen("Menu") {
        if (live_) throw std::logic_error("Menu уже есть!");
        live_ = true;
        Options::isResetLevels = false;  // the map ends a cache-rebuild run
    }
    ~Menu() override { live_ = false; }
    void open() { StandInScreen::open(&AssetsStorage::initMenuAsset, &AssetsStorage::disposeMenuAsset); }

    bool isHeroMove = true;
    bool canGotToLevel = false;

private:
    inline static bool live_ = false;
};

}  // namespace tristate
