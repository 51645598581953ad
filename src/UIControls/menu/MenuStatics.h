#pragma once
// The statics of the level map that live for the whole run, whether or not a
// map exists: the live map, the number of levels, the level the next map build
// must open, the scale of overlay buttons, the names of the map's and the title
// screen's events, and the helpers that close the windows opened over the map.
// `Menu` derives from this class, so they are read as Menu::MAX_LVL_COUNT and
// the like; windows and screens include only this header.
#include <optional>
#include <string>

#include "Options.h"

namespace tristate {

class Menu;

class MenuStatics {
public:
    // Raised by the title screen: the root opens the map.
    static constexpr const char* CLICK_MAP = "clickMap";
    // Raised by the map (data: the level id) once its droplet has landed on a level to open.
    static constexpr const char* CLICK_LEVEL = "clickLevel";
    // Raised by the map's science buttons (data: the button's name, "science_123").
    static constexpr const char* CLICK_SCIENCE = "clickScience";
    // Raised by the map's professor button: the root replays the intro.
    static constexpr const char* CLICK_VIDEO = "clickVideo";

    // The live level map, set for exactly the life of one map.
    inline static Menu* inst = nullptr;
    // The number of levels on the map: 0 until start-up has loaded the configuration.
    inline static int MAX_LVL_COUNT = 0;
    // A level the next map build makes its droplet jump to and then opens; that
    // build consumes it.
    inline static std::optional<LevelRef> openLevelID;
    // The scale of the level buttons, also applied to other overlay buttons.
    static constexpr double buttonScale() { return 0.75; }

    // Removes the start window from its parent, disposes it and clears its slot;
    // nothing when the slot is empty.
    static void removeStartWindow();
    // The same for the under-construction window.
    static void removeNoLevelWindow();

    static void resetStatics();

protected:
    // Empties a window slot first (so a re-entrant call finds it empty), then
    // takes the window off its parent and disposes it.
    template <class W>
    static void removeWindowSlot(W*& slot) {
        W* window = slot;
        if (!window) return;
        slot = nullptr;
        Options::removeImage(window, true);
    }
};

}  // namespace tristate
