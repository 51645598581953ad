#pragma once
// Level results: one record per ended level, stored under the level id.
//   "normal":        atom types collected in the normal mode ("H"/"O"), 0 to 3
//   "normalCup":     {"a": seconds, "cup": 0..3}
//   "smallLight":    {"star": every firefly rescued, "count": fireflies rescued}
//   "smallLightCup": {"a": seconds, "cup": 0..3}
// The normal star needs 3 or more atoms; the firefly star "star" true.
// Saving a record raises "change" with the level id (text) as data.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/utility/LevelRef.h"
#include "models/SharedObjectModel.h"

namespace tristate {

class LevelsModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_LEVELS = "Tovrel/offline/levels";
    // The number of playable levels: the level map, the totals and the progress rule share it.
    static constexpr int MAX_LVL_COUNT = 80;

    // A cup record ("normalCup", "smallLightCup"): the best time in seconds and the cup it earned.
    struct CupRecord {
        std::optional<double> a;  // none when the stored "a" is missing or not a number
        int cup = 0;
        // The stored record, or none when the value is not an object.
        static std::optional<CupRecord> from(const Value& stored);
    };
    // A firefly result ("smallLight"): how many were rescued, and whether all were.
    struct SmallLightRecord {
        int count = 0;
        bool star = false;
        static std::optional<SmallLightRecord> from(const Value& stored);
    };
    // What storing a win changed: the mode's result is new or better than the stored one, and
    // the cup stored before it (0 when none was).
    struct WinChange {
        bool isNew = false;
        int prevCup = 0;
    };
    // The cup a time earns in the running level and mode.
    using CupOfTime = std::function<int(double seconds)>;

    // A win of the normal mode: the collected atoms replace the stored list when it is shorter
    // (or missing); with all three atoms the cup record keeps the lowest time, and its cup
    // never falls.
    WinChange recordNormalWin(const LevelRef& levelID, const std::vector<std::string>& atoms, int seconds,
                              const CupOfTime& cupOf);
    // A win of the firefly mode with `count` rescued (`all`: every firefly): the record is
    // replaced when the count is higher or the star is new, and a star once earned stays; when
    // all are rescued the cup record keeps the highest remaining time, and its cup never falls.
    WinChange recordSmallLightWin(const LevelRef& levelID, int count, bool all, int seconds, const CupOfTime& cupOf);

    explicit LevelsModel(engine::runtime::LocalStores& stores);
    LevelsModel();

    // The level after and before (in the normal mode).
    static LevelRef getNextLevel(const LevelRef& levelID) { return levelID.next(); }
    static LevelRef getPrevLevel(const LevelRef& levelID) { return LevelRef{levelID.number - 1}; }

    void saveNormalGameResult(const Value& atoms, const LevelRef& levelID);
    void saveSmallLightGameResult(const Value& record, const LevelRef& levelID);
    void saveNormalGameCupResult(const Value& record, const LevelRef& levelID);
    void saveSmallLightGameCupResult(const Value& record, const LevelRef& levelID);
    // Stores the record under the level's id, then raises "change" with the id.
    void saveGameResult(const Value& record, const LevelRef& levelID);

    // The stored record or part; null when the level has none.
    Value getGameResult(const LevelRef& levelID) const;
    Value getNormalGameResult(const LevelRef& levelID) const;
    Value getSmallLightGameResult(const LevelRef& levelID) const;
    Value getNormalGameCupResult(const LevelRef& levelID) const;
    Value getSmallLightGameCupResult(const LevelRef& levelID) const;

    int getNormalStarsCount(const LevelRef& levelID) const;
    int getSmallLightStarsCount(const LevelRef& levelID) const;
    int getStarsCount(const LevelRef& levelID) const;

    // Totals over the levels "1" to MAX_LVL_COUNT that are not locked.
    double starCountAll() const;
    double atomCountAll() const;

    // The level is beyond the progress frontier.
    bool isLock(const LevelRef& levelID) const;
    bool isSecretLevel(std::string_view) const { return true; }
    double maxLevel() const { return MAX_LVL_COUNT; }

private:
    static constexpr std::string_view NORMAL_GAME_PARAM_NAME = "normal";
    static constexpr std::string_view NORMAL_GAME_CUP_PARAM_NAME = "normalCup";
    static constexpr std::string_view SMALL_LIGHT_GAME_PARAM_NAME = "smallLight";
    static constexpr std::string_view SMALL_LIGHT_GAME_CUP_PARAM_NAME = "smallLightCup";

    void savePart(std::string_view part, const Value& value, const LevelRef& levelID);
    // Keeps the better of the stored and the new time (lower or higher) and the higher cup.
    Value betterCup(const Value& stored, int seconds, bool lowerIsBetter, const CupOfTime& cupOf) const;
    Value getPart(const LevelRef& levelID, std::string_view part) const;
    // currentLevelInt of the progress store in the same folder.
    int frontier() const;
    static bool isLockAt(const LevelRef& levelID, int frontierLevel);
};

}  // namespace tristate
