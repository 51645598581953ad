#include "game/Game.h"

#include "Options.h"
#include "UIControls/window/LevelWindows.h"
#include "engine/runtime/Log.h"
#include "models/ConfigModel.h"
#include "page/StartClass.h"
#include "storage/AssetsStorage.h"

namespace tristate {

Game::Game(std::string gameModeType, bool loadBaseAsset, bool loadMainAsset)
    : StandInScreen("Game"), gameModeType_(std::move(gameModeType)), loadBase_(loadBaseAsset), loadMain_(loadMainAsset) {
    inst = this;
    isDispose = false;
}

Game::~Game() {
    if (inst == this) inst = nullptr;
}

void Game::open() {
    if (!loadBase_ && !loadMain_) {
        StandInScreen::open();
        return;
    }
    bool base = loadBase_, main = loadMain_;
    StandInScreen::open([base, main] {
        std::string art = Options::configModel ? Options::configModel->getLevelArtName(Options::levelID) : "";
        Options::artNameID = art;
        if (base) AssetsStorage::initBaseLevelAsset(Options::levelID);
        if (main) AssetsStorage::initMainLevelAsset(art, Options::bgGameTexture);
    });
}

void Game::onBuilt() {
    Options::inGame = true;
    engine::logLine("[Game] level " + Options::levelID + " (" + gameModeType_ + ")");
}

void Game::onMenuTap() {
    if (!Options::inGame || Options::pauseWindow) return;
    auto window = std::make_shared<PauseWindow>();
    Options::pauseWindow = window.get();
    Options::inPause = true;
    if (StartClass::windows) StartClass::windows->addChild(window);
    engine::trace("windowOpen", {{"window", "PauseWindow"}});
}

void Game::dispose() {
    if (inst == this) inst = nullptr;
    isDispose = true;
    Options::inGame = false;
    if (Options::pauseWindow) {
        auto* w = Options::pauseWindow;
        Options::pauseWindow = nullptr;
        w->closeWindow();
    }
    StandInScreen::dispose();
}

}  // namespace tristate
