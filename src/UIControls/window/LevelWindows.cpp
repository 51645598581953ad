#include "UIControls/window/LevelWindows.h"

#include "UIControls/window/StartWindow.h"
#include "constants/GameModeType.h"
#include "page/StartClass.h"

namespace tristate {

void StartWindow::play() {
    std::string id = levelID_;
    close();
    StartClass::changeLevel(id, std::string(GameModeType::NORMAL), true);
}

void WinWindow::onHome() {
    closeWindow();
    StartClass::openMenu();
}

void LoseWindow::onHome() {
    closeWindow();
    StartClass::openMenu();
}

void PauseWindow::onResumeButtonTriggered() {
    if (Options::pauseWindow == this) Options::pauseWindow = nullptr;
    Options::inPause = false;
    closeWindow();
}

}  // namespace tristate
