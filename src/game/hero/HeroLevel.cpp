/*
 * Supplies the shared materials and the impulse factor for each state, and forwards calls to the
 * level's hooks only when they are set. resetStatics() empties the hooks and layer pointers, so
 * later calls do nothing.
 */
#include "game/hero/HeroLevel.h"

#include "constants/TermometrState.h"

namespace tristate {

using engine::physics::Material;

// Created on the first call and then shared, so a change to this material reaches every user of
// it.
const std::shared_ptr<Material>& HeroLevel::ICE_MATERIAL() {
    static const auto m = Material::make(0, 1, 2, 1, 100);
    return m;
}
const std::shared_ptr<Material>& HeroLevel::WATER_MATERIAL() {
    static const auto m = Material::make(0, 1, 2, 1, 100);
    return m;
}
// Differs from the other two only in the fourth argument, 15 instead of 1.
const std::shared_ptr<Material>& HeroLevel::GAS_MATERIAL() {
    static const auto m = Material::make(0, 1, 2, 15, 100);
    return m;
}

double HeroLevel::ballImpulseCoef(int state) { return state == TermometrState::GAS ? 0.5 : 1.0; }

void HeroLevel::pauseAdd(const void* owner, Handler pause, Handler resume) {
    // Without a registry the handlers are dropped, not kept for later.
    if (addToPause) addToPause(owner, std::move(pause), std::move(resume));
}

void HeroLevel::pauseRemove(const void* owner) {
    if (removeOfPause) removeOfPause(owner);
}

void HeroLevel::sound(const std::string& name) {
    if (playFx) playFx(name);
}

void HeroLevel::resetStatics() {
    heroStartPoint = nullptr;
    addToPause = nullptr;
    removeOfPause = nullptr;
    initWinLoseWindow = nullptr;
    changeLoop = nullptr;
    endInit = nullptr;
    gameModeType = nullptr;
    talkSound = nullptr;
    startFirstSteps = nullptr;
    initAllBigWaterItem = nullptr;
    addBulb = nullptr;
    playFx = nullptr;
    playLoop = nullptr;
    rayImageLayer = nullptr;
    particleLayer = nullptr;
    someAll = nullptr;
}

}  // namespace tristate
