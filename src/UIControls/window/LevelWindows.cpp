/*
 * Holds the window actions that leave or resume a level, each of which closes its window and hands
 * control to the game or the start page. Going home depends on whether a game exists: if so, the
 * game handles the exit, otherwise the window closes itself and opens the menu.
 */
#include "UIControls/window/LevelWindows.h"

#include "UIControls/window/StartWindow.h"
#include "constants/GameModeType.h"
#include "engine/audio/SoundGroup.h"
#include "game/Game.h"
#include "page/StartClass.h"
#include "storage/AssetsStorage.h"

namespace tristate {

void StartWindow::play() {
    // Copied first, so the id does not depend on the window after close().
    std::string id = levelID_;
    close();
    StartClass::changeLevel(id, std::string(GameModeType::NORMAL), true);
}

void WinWindow::onHome() {
    if (Game::inst()) {
        Game::onOutToMap();
        return;
    }
    closeWindow();
    StartClass::openMenu();
}

void LoseWindow::onHome() {
    if (Game::inst()) {
        Game::onOutToMap();
        return;
    }
    closeWindow();
    StartClass::openMenu();
}

void PauseWindow::onHome() {
    if (Game::inst()) {
        Game::onOutToMap();
        return;
    }
    closeWindow();
    StartClass::openMenu();
}

void PauseWindow::onResumeButtonTriggered() {
    // The level resumes first (clock, physics, paused objects), then the window goes and
    // the sounds come back.
    auto keep = weak_from_this().lock();
    // The reference in keep holds the window alive while its other owners let go below.
    if (Game::inst()) Game::inst()->start();
    Game::removePauseWindow();
    // Cleared only if the slot still holds this window.
    if (Options::pauseWindow == this) Options::pauseWindow = nullptr;
    Options::inPause = false;
    closeWindow();
    if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->resumeAll();
    if (AssetsStorage::musicManager) AssetsStorage::musicManager->resumeAll();
    Options::isShowWindow = false;
}

}  // namespace tristate
