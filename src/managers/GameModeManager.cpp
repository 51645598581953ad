/*
 * Gives the answers that depend on the game mode: background names, clock texts, time limit and
 * lose-window skin. The normal mode counts time up from zero, the small-light mode counts down
 * from startTime_, and another mode gets day art and "no" as its clock text. setStartTime() must
 * therefore precede the countdown queries. The small-light counter is separate: its maximum sets
 * the halfway mark that setSmallLightCount() compares with.
 */
#include "managers/GameModeManager.h"

#include <cmath>

#include "Options.h"
#include "constants/GameModeType.h"
#include "engine/display/Framework.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Log.h"

namespace tristate {

// An empty name means the normal mode; an unknown name is kept and matches neither mode test.
GameModeManager::GameModeManager(std::string gameModeType)
    : gameModeType_(gameModeType.empty() ? std::string(GameModeType::NORMAL) : std::move(gameModeType)) {}

bool GameModeManager::isNormalType() const { return gameModeType_ == GameModeType::NORMAL; }
bool GameModeManager::isSmallLightType() const { return gameModeType_ == GameModeType::SMALL_LIGHT; }

// Night art exists here for the unnamed set and "Cave"; other sets keep their day names even in
// the small-light mode.
bool GameModeManager::nightArt(std::string_view artSet) const {
    return isSmallLightType() && (artSet.empty() || artSet == "Cave");
}

std::string GameModeManager::getFloorBgName(std::string_view artSet) const {
    return nightArt(artSet) ? "FloorBgNight" : "FloorBg";
}

std::string GameModeManager::getWoodBgName(std::string_view artSet) const { return nightArt(artSet) ? "WoodBgNight" : "WoodBg"; }

std::string GameModeManager::getBarkStrokeBgName(std::string_view texture, std::string_view artSet) const {
    return std::string(texture) + (nightArt(artSet) ? "Night" : "");
}

// Whether it is night depends on the global art name, not on bgSet, which just supplies the front
// of the texture name.
std::string GameModeManager::getBgGameTextureName(std::string_view bgSet) const {
    return std::string(bgSet) + (nightArt(Options::artNameID.value_or("")) ? "_night" : "");
}

void GameModeManager::setStartTime(double seconds) {
    if (isSmallLightType()) startTime_ = seconds;
    else if (isNormalType()) startTime_ = 0;
}

std::string GameModeManager::startTimeText() const {
    if (isNormalType() || isSmallLightType()) return Options::convertToHHMMSS(startTime_);
    return "no";
}

std::string GameModeManager::getNowTimeText(double nowGameTime) const {
    // Whole seconds are taken before subtracting: with a start of 90 and 12.7 played, the normal
    // mode shows 12 seconds and the countdown 78.
    const double whole = std::floor(nowGameTime);
    if (isNormalType()) return Options::convertToHHMMSS(whole);
    if (isSmallLightType()) return Options::convertToHHMMSS(startTime_ - whole);
    return "no";
}

void GameModeManager::doSomeWithNowTimeText(engine::display::DisplayObject* timeText, double nowGameTime) {
    if (!isSmallLightType() || !timeText) return;
    auto* text = dynamic_cast<engine::display::TextField*>(timeText);
    auto* fw = engine::display::Framework::current();
    const double left = startTime_ - nowGameTime;
    if (left <= 10) {
        if (text) text->setColor(0xFF0000);
        if (fw) {
            // The running pulse is removed before the scale is read, so nothing else animates the
            // text while it is enlarged. The scale read here is the one the pulse returns to: 1
            // jumps to 1.12 and shrinks back to 1.
            fw->juggler().removeTweens(timeText);
            const double sx = static_cast<double>(timeText->scaleX()), sy = static_cast<double>(timeText->scaleY());
            timeText->setScaleX(float(sx * 1.12));
            timeText->setScaleY(float(sy * 1.12));
            // One tween is reused for the same text and rebuilt when another text object is
            // passed, since a tween is bound to its target.
            if (!timePulse_ || timePulse_->tweenTarget() != timeText) prepareTimePulse(*timeText);
            timePulse_->replay({sx, sy});
            fw->juggler().add(timePulse_);
        }
    } else {
        if (fw) fw->juggler().removeTweens(timeText);
        if (text) text->setColor(0xFFFFFF);
    }
    // Truncation makes this true from 10 up to just below 11 seconds left, so the voice can come
    // while the text is still white: at 10.4 it plays, and the red starts at 10.
    if (std::trunc(left) == 10 && talkSound) talkSound("Drop Hints 28");
}

void GameModeManager::prepareTimePulse(engine::display::DisplayObject& timeText) {
    if (!isSmallLightType()) return;
    // Back from the popped scale to the scale it had; the end values are set by each replay.
    timePulse_ = engine::display::Tween::create(timeText.shared_from_this(), 0.35);
    timePulse_->animate("scaleX", 1).animate("scaleY", 1);
}

// Goes by whole seconds played: with a start of 60, 59.9 still leaves 1 and the game runs on; 60
// ends it.
bool GameModeManager::isEndTime(double nowGameTime) const {
    return isSmallLightType() && startTime_ - std::floor(nowGameTime) <= 0;
}

// Truncates after subtracting, unlike the clock text: 60 minus 59.9 gives 0 here while isEndTime()
// is still false. Past the end the result turns negative.
int GameModeManager::getRemainingTime(double nowGameTime) const {
    return isSmallLightType() ? int(std::trunc(startTime_ - nowGameTime)) : 0;
}

std::string GameModeManager::getSkinNameOfLoseWindow(std::string_view gameModeType) {
    if (gameModeType == GameModeType::NORMAL) return "face_on";
    if (gameModeType == GameModeType::SMALL_LIGHT) return "face_off";
    return "default";
}

void GameModeManager::setSmallLightMaxCount(int count) {
    smallLightMaxCount_ = count;
    // Integer division: a maximum of 5 puts the halfway mark at 2.
    smallLightMiddleCount_ = count / 2;
}

void GameModeManager::setSmallLightCount(int count) {
    // An unchanged count returns early, so neither the voice nor the event repeats.
    if (count == smallLightCount_) return;
    smallLightCount_ = count;
    // Needs an exact hit on the halfway mark, from above or below; a count that jumps over it
    // stays silent.
    if (smallLightCount_ == smallLightMiddleCount_ && talkSound) talkSound("Drop Hints 21");
    dispatchEventWith(CHANGE_CMALL_LIGHT_COUNT);
}

void GameModeManager::dispose() {
    removeEventListeners();
    timePulse_.reset();
}

}  // namespace tristate
