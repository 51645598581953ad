#pragma once
// The game's tuning data that is not in the level documents: each level's art
// set, cup thresholds and firefly numbers, the game numbers, the puzzle pieces
// by level, the star gates with their questions and the cross-promotion
// banners. Bound once per run from the configuration document, which is
// compiled into the program (embeddedDocument()).
//
// Numbers in the document are texts ("30", "75"), converted where a typed
// field or a query uses them.
#include <optional>
#include <string>
#include <string_view>

#include "com/utility/LevelRef.h"
#include "models/data/BaseVO.h"
#include "models/data/BlockerConfig.h"
#include "models/data/GameConfig.h"
#include "models/data/MenuConfig.h"
#include "models/data/PuzzleConfig.h"
#include "models/data/QuestionConfig.h"

namespace tristate {

class ConfigModel : public BaseVO {
public:
    ConfigModel();

    GameConfig game;
    MenuConfig menu;
    PuzzleConfig puzzle;
    Json internalBanner;  // [{"name", "image", "android", optional "ios"}]
    BlockerConfig blocker;
    QuestionConfig questions;
    Json levelsParam = Json::object();  // level id -> level entry

    // Level queries; an id without an entry gives the fallback.
    std::string getLevelArtName(const LevelRef& levelID) const;             // "" ("", "Cave" or "Lab")
    const Json* getNormalGameCupConfig(const LevelRef& levelID) const;      // null
    const Json* getSmallLightGameCupConfig(const LevelRef& levelID) const;  // null
    bool hasLevelSmallLight(const LevelRef& levelID) const;                 // false
    bool hasLevelBoosters(const LevelRef& levelID) const;                   // false; writes debug lines
    double getLevelSmallLightTime(const LevelRef& levelID) const;           // 5 (rounded down)
    int getLevelSmallLightCount(const LevelRef& levelID) const;             // -1

    // The two banners used when the document has none.
    static Json defaultBanners();

    // The configuration document compiled into the program.
    static std::string_view embeddedDocument();
    // Parses a configuration document; an unreadable one gives an empty object,
    // with a log line naming the fault, so the run goes on with the defaults.
    static Json parseDocument(std::string_view text);

protected:
    std::vector<Field> fields() override;
    std::string_view recordName() const override { return "ConfigModel"; }

private:
    // The entry under the level's id, the key the configuration document gives it.
    const Json* levelEntry(const LevelRef& levelID) const;
    const Json* smallLight(const LevelRef& levelID) const;
};

}  // namespace tristate
