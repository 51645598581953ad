#pragma once
// What windows, menus, the level and the managers need of the root screen: the layers they
// put themselves on, the shared load counter, and the navigation between screens. The root
// screen (StartClass) sits above them in the package order; its layers and counter are these
// very pointers, and it fills the routes when it is loaded, so that the lower packages move
// between screens without including it. A route that is not filled logs a line and does
// nothing.
#include <memory>
#include <string>

#include "com/utility/LevelRef.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class LoadManager;

class ScreenNavigation {
public:
    // The root's layers (null before the root exists and after its reset).
    inline static engine::display::SpritePtr container, windows, overWindows, effects, loadingLayer;
    // The load counter every screen waits on.
    inline static std::shared_ptr<LoadManager> startLoadManager;

    // The root screen's navigation (StartClass::openGlobalMenu and the rest).
    static void openGlobalMenu();
    static void openMenu(bool withCloseMenu = false);
    static void openLevelInMenu(const LevelRef& levelID);
    // Opens levelID in its mode.
    static void changeLevel(const LevelRef& levelID, bool needCloseMenu = false, bool needCloseLevel = false,
                            bool withDisposeBaseAsset = true, bool withDisposeMainAsset = true);
    static void closeMenu();

    struct Routes {
        void (*openGlobalMenu)() = nullptr;
        void (*openMenu)(bool withCloseMenu) = nullptr;
        void (*openLevelInMenu)(const LevelRef& levelID) = nullptr;
        void (*changeLevel)(const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
                            bool withDisposeMainAsset) = nullptr;
        void (*closeMenu)() = nullptr;
    };
    // Filled once by the root screen's file; the routes never change after.
    static bool setRoutes(const Routes& routes);

private:
    static Routes routes_;
};

}  // namespace tristate
