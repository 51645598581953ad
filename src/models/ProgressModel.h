#pragma once
// The progress frontier (the furthest level open to the player) and the
// level button on which the map's hero stands.
#include <string>
#include <string_view>

#include "com/utility/LevelRef.h"
#include "models/SharedObjectModel.h"

namespace tristate {

class ProgressModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_PROGRESS = "Tovrel/offline/progress";
    static constexpr std::string_view FIRST_RUN = "firstRun";

    explicit ProgressModel(engine::runtime::LocalStores& stores);
    ProgressModel();

    // "firstRun" while nothing is stored (not written).
    std::string currentLevel() const;
    // currentLevel as a level number (LevelRef::numberOr0).
    int currentLevelInt() const;
    void saveCurrentLevel(std::string_view levelID);
    bool isCurrentLevel(std::string_view levelID) const;

    // "1" while nothing is stored (not written).
    std::string currentPosition() const;
    int currentPositionInt() const;
    void saveCurrentPosition(std::string_view levelID);

    // After a win of Options::levelID: when it is the frontier level or beyond,
    // the next level becomes the frontier, up to LevelsModel::MAX_LVL_COUNT.
    // Replays of earlier levels change nothing.
    static void setNextCurrentLevel();
    void advanceAfterWin(const LevelRef& levelID);

private:
    std::string text(std::string_view key, std::string_view fallback) const;
};

}  // namespace tristate
