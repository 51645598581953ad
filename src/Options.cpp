/*
 * Gives the registry its starting state, builds the run-wide objects and takes them down again. A
 * non-null stores pointer marks the registry as initialised, so a second init first releases the
 * earlier objects. The same default values are assigned on init and on reset, which lets several
 * runs share one process. Level slots can be emptied on their own, and a level's description
 * overwrites the tuning values.
 */
#include "Options.h"

#include <cmath>

#include "engine/runtime/LocalStore.h"
#include "managers/BlockerManager.h"
#include "managers/LocalizationManager.h"
#include "managers/PuzzleManager.h"
#include "models/BlockerModel.h"
#include "models/ConfigModel.h"
#include "models/DeviceModel.h"
#include "models/InfoModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "models/ResoursesModel.h"
#include "models/SettingsModel.h"
#include "models/VersionModel.h"

namespace tristate {

// The header's initialisers act only once per process, so these assignments repeat them for later
// runs. A new flag or tuning value needs a line here too, or it carries over from one run to the
// next. The run-wide pointers are not touched.
void Options::assignInitialValues() {
    bgGameTexture = std::string(GREEN_TEXTURE);
    TIME_TO_ACTIVATE_FIRE_SENSOR = 0.1;
    TIME_TO_ACTIVATE_ICE_SENSOR = 0.1;
    START_VELOCITY_VEC_GAS = {0, -200};
    FORCE_VEC_GAS = {0, -40};

    levelID = LevelRef{};
    chapterID.reset();
    scienceID.reset();
    artNameID.reset();
    deviceID.reset();

    inGame = false;
    isEnd = false;
    inPause = false;
    isTurnDo = false;
    isShowWindow = true;
    cameraToHero = true;
    needFireflyTutorial = false;
    countGame = 0;
    isResetLevels = false;
    isDebugScroller = false;
    DEBUG = false;

    joystickID = "swipes";
    buttonJoystickID = "alwaysVisible";
    needShowBlocker = false;
    needLockWithBlocker = true;
    needCups = false;
    noNeedUI = false;
    needShowStats = false;
    rayIsConus = true;
    isOnGrav = false;
    isPuzzleMode = true;

    resetLevelSlots();
    winWindow = nullptr;
    loseWindow = nullptr;
    pauseWindow = nullptr;
    startWindow = nullptr;
    noLevelWindow = nullptr;
    soundHeadUI = nullptr;
    tutorialWindow = nullptr;
    svgMenu = nullptr;
}

// The version, puzzle and localization objects, the event bus, notifications and fbManager are not
// made here, so their pointers stay null until later start-up code fills them.
void Options::init(engine::runtime::LocalStores& localStores) {
    if (initialised()) resetStatics();
    assignInitialValues();
    // Kept as a plain pointer: the caller's stores must stay alive until resetStatics clears it.
    stores = &localStores;
    // The gate and puzzle managers first and second; their init() runs in the
    // start-up chain's managers step.
    blockerManager = std::make_shared<BlockerManager>();
    puzzleManager = std::make_shared<PuzzleManager>();
    levelsModel = std::make_shared<LevelsModel>(localStores);
    progressModel = std::make_shared<ProgressModel>(localStores);
    blockerModel = std::make_shared<BlockerModel>(localStores);
    deviceModel = std::make_shared<DeviceModel>(localStores);
    settingsModel = std::make_shared<SettingsModel>(localStores);
    infoModel = std::make_shared<InfoModel>(localStores);
    configModel = std::make_shared<ConfigModel>();
    // Receives a raw pointer to the configuration model, so that model has to exist first and be
    // released after this one.
    resoursesModel = std::make_shared<ResoursesModel>(localStores, configModel.get());
}

// Each reset gives up only the registry's share; an object that someone else still holds lives on.
void Options::resetStatics() {
    resetJointTweenTargets();
    // Later objects first: some refer to earlier ones.
    localization.reset();
    fbManager.reset();
    notificationsManager.reset();
    puzzleModel.reset();
    eventStatisticManager.reset();
    versionModel.reset();
    resoursesModel.reset();
    configModel.reset();
    infoModel.reset();
    settingsModel.reset();
    deviceModel.reset();
    blockerModel.reset();
    progressModel.reset();
    levelsModel.reset();
    puzzleManager.reset();
    blockerManager.reset();
    // Cleared after the models, so their destructors still see the stores; from here initialised()
    // is false.
    stores = nullptr;
    SettingsModel::resetStatics();
    assignInitialValues();
}

// Most slots are plain pointers, and emptying them destroys nothing; the owners must release the
// objects themselves.
void Options::resetLevelSlots() {
    space = nullptr;
    debug = nullptr;
    pauseManager = nullptr;
    floor = nullptr;
    waterBoy = nullptr;
    waterBoyTermometr = nullptr;
    mainJoystick = nullptr;
    tutorialStepManager = nullptr;
    hintStepManager = nullptr;
    scroller = nullptr;
    svgFormat = nullptr;
    // Unlike the pointer slots, this list holds shared bodies, so clearing it also gives up a
    // share in each.
    magnetArr.clear();
    tilesGroupArr.clear();
    // The count is a separate field and does not follow the list, so the two are reset together.
    tilesGroupLength = 0;
    dirtyTilesGroupArr.clear();
    dirtyTilesGroupLength = 0;

    someWaterBoyLayer = nullptr;
    angryWaterBoyLayer = nullptr;
    magnetBodyLayer = nullptr;
    stickyLayer = nullptr;
    smallLightLayer = nullptr;
    puzzlesLayer = nullptr;
    spiderNetLayer = nullptr;
    headSoundLayer = nullptr;
    bigWaterLayer = nullptr;
    toWaterLayer = nullptr;
    checkPointLayer = nullptr;
    heroStartLayer = nullptr;
    geyserLayer = nullptr;
    hoPointLayer = nullptr;
    npcLayer = nullptr;
    tutorialLayer = nullptr;
    hintLayer = nullptr;

    svgGrassStrokeLayer = nullptr;
    svgGrassStrokeLayerBack = nullptr;
    svgGrassStroke2Layer = nullptr;
    svgGrassStroke2LayerBack = nullptr;
    svgBarkStrokeLayer = nullptr;
    svgBarkStrokeBgLayer = nullptr;
    svgDirtyDeathStrokeLayer = nullptr;
    svgIceStrokeLayer = nullptr;
    svgIceStrokeLayerBack = nullptr;
    svgIceStrokeLayerFront = nullptr;

    svgFloorLayer = nullptr;
    svgFloorFrontLayer = nullptr;
    svgWoodLayer = nullptr;
    svgWoodFrontLayer = nullptr;
    svgBgWoodLayer = nullptr;
    svgBgFloorLayer = nullptr;
    svgSpongeLayer = nullptr;
    svgSpongeBgLayer = nullptr;
    svgDirtyDeathLayer = nullptr;
}

// Each call writes all five values, so nothing carries over from the previous level. With only
// FORCE_VEC_GAS_Y at -60, the force's y becomes -60, both sensor times 1, the start velocity's y
// -200 and the texture green. The sensor fallback of 1 differs from the 0.1 set at start-up. The x
// parts of both vectors are left alone.
void Options::applyLevelDescription(const Value& description) {
    // Static because the lookup returns it by reference; a description that is no object and a
    // missing key both read as this null value.
    static const Value none;
    auto at = [&](const char* key) -> const Value& {
        if (!description.is_object()) return none;
        auto it = description.find(key);
        return it == description.end() ? none : *it;
    };
    // A text that holds no number would give NaN; the default stands in for it.
    auto number = [&](const char* key, double fallback) {
        double value = valueOrDefault(at(key), fallback);
        return std::isnan(value) ? fallback : value;
    };
    bgGameTexture = valueOrDefaultString(at("BG_TEXTURE"), GREEN_TEXTURE);
    TIME_TO_ACTIVATE_FIRE_SENSOR = number("TIME_TO_ACTIVATE_FIRE_SENSOR", 1);
    TIME_TO_ACTIVATE_ICE_SENSOR = number("TIME_TO_ACTIVATE_ICE_SENSOR", 1);
    START_VELOCITY_VEC_GAS.y = number("START_VELOCITY_VEC_GAS_Y", -200);
    FORCE_VEC_GAS.y = number("FORCE_VEC_GAS_Y", -40);
}

}  // namespace tristate
