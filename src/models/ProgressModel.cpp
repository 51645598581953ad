/*
 * Keeps two level ids as texts, the frontier and the hero's position, and moves the frontier on
 * after a win. Reads go through text(), which supplies a default without storing it; the Int forms
 * convert that text on each call.
 */
#include "models/ProgressModel.h"

#include <cmath>

#include "Options.h"
#include "com/utility/JsValue.h"
#include "com/utility/LevelRef.h"
#include "models/LevelsModel.h"

namespace tristate {

ProgressModel::ProgressModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_PROGRESS), stores) {}
ProgressModel::ProgressModel() : SharedObjectModel(std::string(OFFLINE_PROGRESS)) {}

std::string ProgressModel::text(std::string_view key, std::string_view fallback) const {
    const Value* value = find(key);
    // A stored null counts as absent.
    if (!value || value->is_null()) return std::string(fallback);
    return js::toText(*value);
}

std::string ProgressModel::currentLevel() const { return text("currentLevel", FIRST_RUN); }
int ProgressModel::currentLevelInt() const { return LevelRef::numberOr0(currentLevel()); }
void ProgressModel::saveCurrentLevel(std::string_view levelID) { flushData("currentLevel", std::string(levelID)); }
bool ProgressModel::isCurrentLevel(std::string_view levelID) const { return currentLevel() == levelID; }

std::string ProgressModel::currentPosition() const { return text("currentPosition", "1"); }
int ProgressModel::currentPositionInt() const { return LevelRef::numberOr0(currentPosition()); }
void ProgressModel::saveCurrentPosition(std::string_view levelID) { flushData("currentPosition", std::string(levelID)); }

void ProgressModel::setNextCurrentLevel() {
    // Does nothing until Options::progressModel is set; the level comes from Options::levelID.
    if (Options::progressModel) Options::progressModel->advanceAfterWin(Options::levelID);
}

void ProgressModel::advanceAfterWin(const LevelRef& levelID) {
    // With the frontier at 5, winning level 3 changes nothing and winning level 5 opens 6.
    if (levelID.number < currentLevelInt()) return;
    const LevelRef next = levelID.next();
    // Winning level 80 would give 81, so the frontier stays at 80.
    if (next.number <= LevelsModel::MAX_LVL_COUNT) saveCurrentLevel(next.id());
}

}  // namespace tristate
