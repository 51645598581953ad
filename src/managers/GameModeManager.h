#pragma once
// What differs between the three game modes of a level: the clock text (counting up,
// or down in the firefly mode), the firefly countdown with its last-ten-seconds alarm,
// the night variants of the art, the firefly counts and the skin of the lose window.
// The level creates one per visit (Game::gameModeManager). Raises
// "changeSmallLightCount" (no data) whenever the rescued count changes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/EventDispatcher.h"
#include "engine/display/Tween.h"

namespace engine::display {
class DisplayObject;
}

namespace tristate {

class GameModeManager : public engine::display::EventDispatcher {
public:
    static constexpr const char* CHANGE_CMALL_LIGHT_COUNT = "changeSmallLightCount";

    explicit GameModeManager(std::string gameModeType = "NormalGameMode");

    const std::string& gameModeType() const { return gameModeType_; }
    bool isNormalType() const;
    bool isSmallLightType() const;

    // The night rule: firefly mode in the art sets "" and "Cave".
    std::string getFloorBgName(std::string_view artSet) const;
    std::string getWoodBgName(std::string_view artSet) const;
    std::string getBarkStrokeBgName(std::string_view texture, std::string_view artSet) const;
    // Against the level's current art set (Options::artNameID).
    std::string getBgGameTextureName(std::string_view bgSet) const;

    void setStartTime(double seconds);
    double startTime() const { return startTime_; }
    std::string startTimeText() const;
    std::string getNowTimeText(double nowGameTime) const;
    // Firefly mode only: red and a pop in the last ten seconds, the voice line at ten.
    void doSomeWithNowTimeText(engine::display::DisplayObject* timeText, double nowGameTime);
    // Firefly mode only: makes the time text's pulse ahead, when the level shows the text, so
    // that the clock's last seconds replay it and allocate nothing.
    void prepareTimePulse(engine::display::DisplayObject& timeText);
    bool isEndTime(double nowGameTime) const;
    int getRemainingTime(double nowGameTime) const;

    static std::string getSkinNameOfLoseWindow(std::string_view gameModeType);

    int smallLightCount() const { return smallLightCount_; }
    void setSmallLightCount(int count);
    int smallLightMaxCount() const { return smallLightMaxCount_; }
    void setSmallLightMaxCount(int count);
    int smallLightMiddleCount() const { return smallLightMiddleCount_; }

    void dispose();

    // The voice line of the level's talking head (the level fills it; empty: no line).
    std::function<void(const std::string& soundName)> talkSound;

private:
    bool nightArt(std::string_view artSet) const;

    std::string gameModeType_;
    // The time text's pulse in the last ten seconds, played again every half second.
    std::shared_ptr<engine::display::Tween> timePulse_;
    double startTime_ = 0;
    int smallLightCount_ = -1;
    int smallLightMaxCount_ = -1;
    int smallLightMiddleCount_ = -1;
};

}  // namespace tristate
