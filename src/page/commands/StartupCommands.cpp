/*
 * Holds the steps of the start-up chain, each of which ends in onCompleted() to hand control back
 * to its controller. Three wait for an asset group through waitForGroup(); the manager setup does
 * its work and completes within execute(). The first step creates the load counter the later waits
 * share.
 */
#include "page/commands/StartupCommands.h"

#include "Options.h"
#include "UIControls/window/LoadingScreen.h"
#include "managers/BlockerManager.h"
#include "managers/FBManager.h"
#include "managers/NotificationsManager.h"
#include "managers/PuzzleManager.h"
#include "models/ConfigModel.h"
#include "models/PuzzleModel.h"
#include "models/ResoursesModel.h"
#include "page/StartClass.h"
#include "page/intro/IntroScene.h"
#include "statistic/ServiceSettings.h"
#include "storage/AssetsStorage.h"

namespace tristate {

void InitLoadingScreenCommand::execute() {
    traceStart();
    // StartClass owns the counter and the asset storage gets a plain pointer to it. An existing
    // counter is kept, so both go on using the same one.
    if (!StartClass::startLoadManager) {
        StartClass::startLoadManager = std::make_shared<LoadManager>();
        AssetsStorage::setLoadManager(StartClass::startLoadManager.get());
    }
    waitForGroup("the loading-screen group", &AssetsStorage::initLoadingScreen, [this] { onCompleted(); });
}

void LoadMainAssetsCommand::execute() {
    traceStart();
    LoadingScreen::show();
    if (hideLaunchScreen) hideLaunchScreen();
    waitForGroup("the main assets", &AssetsStorage::initAssetManager, [this] { onCompleted(); });
}

void InitManagersCommand::execute() {
    traceStart();
    if (Options::blockerManager) Options::blockerManager->init();
    // The puzzle store exists before the puzzle manager that reads it starts.
    if (Options::stores) Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
    if (Options::puzzleManager) Options::puzzleManager->init();
    Options::notificationsManager = std::make_shared<NotificationsManager>();
    Options::notificationsManager->setup();
    ServiceSettings settings = StartClass::serviceSettings();
    Options::fbManager = std::make_shared<FBManager>(settings.socialApplicationId, settings.storePage);
    Options::fbManager->init();
    onCompleted();
}

void ShowFirstRunIntroScreenCommand::execute() {
    traceStart();
    LoadingScreen::show();
    // Starting energy is set before the intro loads, and only when both models exist.
    if (Options::configModel && Options::resoursesModel)
        Options::resoursesModel->setEnergy(Options::configModel->game.startEnergy);
    // The loaded group does not complete this command; it only puts the scene up. Completion comes
    // from onIntroEnd(), so the chain waits for the whole intro.
    waitForGroup("the intro group", &AssetsStorage::initIntroScreen, [this] {
        intro_ = std::make_shared<IntroScene>([this] { onIntroEnd(); });
        if (StartClass::container) StartClass::container->addChild(intro_);
        intro_->open();
    });
}

void ShowFirstRunIntroScreenCommand::onIntroEnd() {
    LoadingScreen::show();
    if (intro_) {
        // intro_ is empty from here on, while the local keeps the scene alive through its removal.
        // Only after that are the intro's assets released.
        auto scene = std::move(intro_);
        scene->removeFromParent(true);
    }
    AssetsStorage::disposeIntroScreen();
    onCompleted();
}

void ShowFirstRunIntroScreenCommand::destroy() { GroupLoadCommand::destroy(); }

}  // namespace tristate
