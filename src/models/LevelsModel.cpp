/*
 * Stores the results of each level and derives stars, totals and locks from them. A win enters
 * through recordNormalWin or recordSmallLightWin, which compare it with the stored parts and write
 * back what improved; the writes pass through savePart and saveGameResult, which raises "change".
 * Reads go through getPart and return copies, so editing a result changes nothing until it is
 * saved. The lock tests and totals also depend on the progress store opened over the same
 * LocalStores.
 */
#include "models/LevelsModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "com/utility/JsValue.h"
#include "com/utility/LevelRef.h"
#include "models/ProgressModel.h"

namespace tristate {

using Value = SharedObjectModel::Value;

LevelsModel::LevelsModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_LEVELS), stores) {}
LevelsModel::LevelsModel() : SharedObjectModel(std::string(OFFLINE_LEVELS)) {}

void LevelsModel::savePart(std::string_view part, const Value& value, const LevelRef& levelID) {
    // Reads the whole record, replaces one part and writes it back, so the level's other parts
    // survive. A missing or non-object record starts again as an empty object.
    Value record = getGameResult(levelID);
    if (!record.is_object()) record = Value::object();
    record[std::string(part)] = value;
    saveGameResult(record, levelID);
}

std::optional<LevelsModel::CupRecord> LevelsModel::CupRecord::from(const Value& stored) {
    if (!stored.is_object()) return std::nullopt;
    CupRecord record;
    auto a = stored.find("a");
    // "a" stays unset when unusable, so betterCup can tell "no time yet" from a time of 0.
    if (a != stored.end() && a->is_number()) record.a = a->get<double>();
    auto cup = stored.find("cup");
    if (cup != stored.end() && cup->is_number()) record.cup = cup->get<int>();
    return record;
}

std::optional<LevelsModel::SmallLightRecord> LevelsModel::SmallLightRecord::from(const Value& stored) {
    if (!stored.is_object()) return std::nullopt;
    SmallLightRecord record;
    auto count = stored.find("count");
    if (count != stored.end() && count->is_number()) record.count = count->get<int>();
    auto star = stored.find("star");
    // Only a real boolean true earns the star; a 1 or "true" does not.
    record.star = star != stored.end() && star->is_boolean() && star->get<bool>();
    return record;
}

Value LevelsModel::betterCup(const Value& stored, int seconds, bool lowerIsBetter, const CupOfTime& cupOf) const {
    // Keys of the stored record other than "a" and "cup" stay as they are.
    Value record = stored.is_object() ? stored : Value::object();
    const auto old = CupRecord::from(stored);
    const double t = seconds;
    // With no earlier time the new one is the best. For example, a stored 40 and a new 50 give 40
    // when lower is better and 50 when higher is better.
    const double best = !old || !old->a ? t : lowerIsBetter ? std::min(*old->a, t) : std::max(*old->a, t);
    // The cup is worked out from the best time, not from this run's. Without a cupOf function it
    // is 0, so the maximum below keeps the stored cup.
    const int cup = cupOf ? cupOf(best) : 0;
    record["a"] = best;
    record["cup"] = std::max(old ? old->cup : 0, cup);
    return record;
}

LevelsModel::WinChange LevelsModel::recordNormalWin(const LevelRef& levelID, const std::vector<std::string>& atoms, int seconds,
                                                    const CupOfTime& cupOf) {
    WinChange change;
    const Value stored = getNormalGameResult(levelID);
    // Only a longer list replaces the stored one, so an equal result leaves isNew false. A first
    // win is new even with no atoms, because nothing stored is not an array.
    if (!stored.is_array() || stored.size() < atoms.size()) {
        Value list = Value::array();
        for (const auto& atom : atoms) list.push_back(atom);
        saveNormalGameResult(list, levelID);
        change.isNew = true;
    }
    // The time counts only for a full set of exactly three atoms, whether or not the list itself
    // was new.
    if (atoms.size() == 3) {
        const Value cup = getNormalGameCupResult(levelID);
        // The old cup must be taken before the save below overwrites it.
        if (auto old = CupRecord::from(cup)) change.prevCup = old->cup;
        saveNormalGameCupResult(betterCup(cup, seconds, true, cupOf), levelID);
    }
    return change;
}

LevelsModel::WinChange LevelsModel::recordSmallLightWin(const LevelRef& levelID, int count, bool all, int seconds,
                                                        const CupOfTime& cupOf) {
    WinChange change;
    // A negative count is stored as 0.
    count = std::max(0, count);
    const Value stored = getSmallLightGameResult(levelID);
    const auto old = SmallLightRecord::from(stored);
    // Any one reason is enough: no record yet, a higher count, or a first star. Repeating a count
    // of 4 without a new star writes nothing.
    if (!old || old->count < count || (!old->star && all)) {
        Value record = stored.is_object() ? stored : Value::object();
        // Keeps an earned star when a later run rescues more fireflies but not all of them.
        record["star"] = all || (old && old->star);
        record["count"] = count;
        saveSmallLightGameResult(record, levelID);
        change.isNew = true;
    }
    if (all) {
        const Value cup = getSmallLightGameCupResult(levelID);
        if (auto before = CupRecord::from(cup)) change.prevCup = before->cup;
        // Here the time is what remained, so the higher one is better, the reverse of the normal
        // mode.
        saveSmallLightGameCupResult(betterCup(cup, seconds, false, cupOf), levelID);
    }
    return change;
}

void LevelsModel::saveNormalGameResult(const Value& atoms, const LevelRef& levelID) {
    savePart(NORMAL_GAME_PARAM_NAME, atoms, levelID);
}
void LevelsModel::saveSmallLightGameResult(const Value& record, const LevelRef& levelID) {
    savePart(SMALL_LIGHT_GAME_PARAM_NAME, record, levelID);
}
void LevelsModel::saveNormalGameCupResult(const Value& record, const LevelRef& levelID) {
    savePart(NORMAL_GAME_CUP_PARAM_NAME, record, levelID);
}
void LevelsModel::saveSmallLightGameCupResult(const Value& record, const LevelRef& levelID) {
    savePart(SMALL_LIGHT_GAME_CUP_PARAM_NAME, record, levelID);
}

void LevelsModel::saveGameResult(const Value& record, const LevelRef& levelID) {
    const std::string id = levelID.id();  // the store's key and the event's data
    flushData(id, record);
    // Raised after the store is written, so listeners that read the level see the new record. A
    // win that saves both a result and a cup raises it twice, and at the first the cup is still
    // the old one.
    dispatchEvent("change", id);
}

Value LevelsModel::getGameResult(const LevelRef& levelID) const {
    const Value* record = find(levelID.id());
    return record ? *record : Value();
}

Value LevelsModel::getPart(const LevelRef& levelID, std::string_view part) const {
    const Value* record = find(levelID.id());
    // A missing record, a record of another type and a missing part all give null, which the
    // callers test by type.
    if (!record || !record->is_object()) return Value();
    auto it = record->find(part);
    return it == record->end() ? Value() : *it;
}

Value LevelsModel::getNormalGameResult(const LevelRef& levelID) const { return getPart(levelID, NORMAL_GAME_PARAM_NAME); }
Value LevelsModel::getSmallLightGameResult(const LevelRef& levelID) const {
    return getPart(levelID, SMALL_LIGHT_GAME_PARAM_NAME);
}
Value LevelsModel::getNormalGameCupResult(const LevelRef& levelID) const { return getPart(levelID, NORMAL_GAME_CUP_PARAM_NAME); }
Value LevelsModel::getSmallLightGameCupResult(const LevelRef& levelID) const {
    return getPart(levelID, SMALL_LIGHT_GAME_CUP_PARAM_NAME);
}

int LevelsModel::getNormalStarsCount(const LevelRef& levelID) const {
    Value atoms = getNormalGameResult(levelID);
    return atoms.is_array() && atoms.size() >= 3 ? 1 : 0;
}

int LevelsModel::getSmallLightStarsCount(const LevelRef& levelID) const {
    Value record = getSmallLightGameResult(levelID);
    if (!record.is_object()) return 0;
    auto star = record.find("star");
    return star != record.end() && star->is_boolean() && star->get<bool>() ? 1 : 0;
}

int LevelsModel::getStarsCount(const LevelRef& levelID) const {
    return getNormalStarsCount(levelID) + getSmallLightStarsCount(levelID);
}

double LevelsModel::starCountAll() const {
    double total = 0;
    // Read once for the whole loop, because each frontier() call builds a ProgressModel.
    const int last = frontier();
    for (LevelRef level{1}; level.number <= MAX_LVL_COUNT; level = level.next())
        if (!isLockAt(level, last)) total += getStarsCount(level);
    return std::floor(total);
}

double LevelsModel::atomCountAll() const {
    double total = 0;
    const int last = frontier();
    for (LevelRef level{1}; level.number <= MAX_LVL_COUNT; level = level.next()) {
        // Atoms stored for a level beyond the frontier are left out of the total.
        if (isLockAt(level, last)) continue;
        Value atoms = getNormalGameResult(level);
        if (atoms.is_array()) total += static_cast<double>(atoms.size());
    }
    return std::floor(total);
}

// Built afresh on the same stores, so it follows the progress saved there.
int LevelsModel::frontier() const { return ProgressModel(stores()).currentLevelInt(); }

bool LevelsModel::isLock(const LevelRef& levelID) const { return isLockAt(levelID, frontier()); }

// The frontier level itself is open: with a frontier of 5, level 5 can be played and level 6 is
// locked.
bool LevelsModel::isLockAt(const LevelRef& levelID, int frontierLevel) { return levelID.number > frontierLevel; }

}  // namespace tristate
