/*
 * Passes navigation requests on to plain function pointers held in one static table, so callers
 * need no knowledge of the root screen. Each call first checks its own pointer and is dropped with
 * a log line when that is null; setRoutes() therefore has to run before navigation can work.
 */
#include "managers/ScreenNavigation.h"

#include "engine/runtime/Log.h"

namespace tristate {

// Constant-initialised, so the root screen's file may fill it during its own initialisation.
constinit ScreenNavigation::Routes ScreenNavigation::routes_{};

namespace {

// Whether the route is there; logs the call that has none.
template <typename F>
bool routed(F* route, const char* name) {
    if (route) return true;
    engine::logLine(std::string("[ScreenNavigation] no root screen for ") + name);
    return false;
}

}  // namespace

void ScreenNavigation::openGlobalMenu() {
    // Nothing is returned, so the caller cannot tell a dropped request from one carried out.
    if (routed(routes_.openGlobalMenu, "openGlobalMenu")) routes_.openGlobalMenu();
}

void ScreenNavigation::openMenu(bool withCloseMenu) {
    if (routed(routes_.openMenu, "openMenu")) routes_.openMenu(withCloseMenu);
}

void ScreenNavigation::openLevelInMenu(const LevelRef& levelID) {
    if (routed(routes_.openLevelInMenu, "openLevelInMenu")) routes_.openLevelInMenu(levelID);
}

void ScreenNavigation::changeLevel(const LevelRef& levelID, bool needCloseMenu, bool needCloseLevel, bool withDisposeBaseAsset,
                                   bool withDisposeMainAsset) {
    // The four flags are all bool, so a swapped order would still compile; keep it the same here,
    // in the declaration and in Routes.
    if (routed(routes_.changeLevel, "changeLevel"))
        routes_.changeLevel(levelID, needCloseMenu, needCloseLevel, withDisposeBaseAsset, withDisposeMainAsset);
}

void ScreenNavigation::closeMenu() {
    if (routed(routes_.closeMenu, "closeMenu")) routes_.closeMenu();
}

bool ScreenNavigation::setRoutes(const Routes& routes) {
    // Replaces the whole table: a pointer left unset in the argument becomes null here too.
    routes_ = routes;
    // The constant result lets the call serve as the initialiser of a static variable, which runs
    // it while the program loads.
    return true;
}

}  // namespace tristate
