/*
 * Reads numbered entries into per-level items and builds two lookups beside them: from piece or
 * puzzle id to level, and the list of puzzle ids that occur. Most queries search the items by
 * their "level" text, while getPuzzleID goes to the kept raw section by entry key, so the two can
 * differ when an entry's key is not its level.
 */
#include "models/data/PuzzleConfig.h"

#include <cmath>

#include "com/utility/JsValue.h"
#include "engine/runtime/Log.h"

namespace tristate {

namespace {
// The highest puzzle id looked for even when lower ones are missing.
constexpr int kPuzzleScanLimit = 20000;
}  // namespace

void PuzzleConfig::setData(const Json& data) {
    if (!data.is_object()) {
        if (!data.is_null()) engine::logLine("[PuzzleConfig] the puzzle section is not an object; no pieces");
        return;
    }
    raw_ = data;
    for (int k = 1;; ++k) {
        auto entry = data.find(std::to_string(k));
        // The first missing number ends the reading: with "1", "2" and "4" present, "4" is not
        // read. An entry that is not an object is skipped without ending it.
        if (entry == data.end()) break;
        PuzzleItemData item;
        if (!entry->is_object()) {
            engine::logLine("[PuzzleConfig] entry " + std::to_string(k) + " is not an object; skipped");
            continue;
        }
        auto level = entry->find("level");
        item.level = level == entry->end() ? std::string() : js::toText(*level);
        for (int s = 1;; ++s) {
            auto slot = entry->find(std::to_string(s));
            if (slot == entry->end()) break;
            const std::string piece = js::toText(*slot);
            // An empty slot is not counted, but the slots after it are still read.
            if (piece.empty()) continue;
            item.data[std::to_string(s)] = piece;
            // Both directions share one object: piece "101" in slot 1 gives "1" -> "101" and "101"
            // -> 1, text one way and a number the other.
            item.data[piece] = s;
            levelByPart_[piece] = item.level;
            const double number = js::textToNumber(piece);
            if (std::isfinite(number)) {
                // Piece 205 gives floor(2.05) * 100 = 200, so "200" leads to this level too. A
                // later entry with a piece of the same puzzle overwrites it. Ids that are not
                // numbers get no puzzle id.
                const double puzzle = std::floor(number / 100) * 100;
                levelByPart_[js::numberToText(puzzle)] = item.level;
            }
            ++item.count;
        }
        items_.push_back(std::move(item));
    }
    puzzles_.clear();
    // Gaps are tolerated up to the limit; beyond it the scan goes on only while ids follow without
    // a gap, so 20100 is found but 20300 is not if 20200 is missing.
    for (int i = 100; i <= kPuzzleScanLimit || levelByPart_.count(std::to_string(i)); i += 100)
        if (levelByPart_.count(std::to_string(i))) puzzles_.push_back(i);
}

std::string PuzzleConfig::getLevelByPuzzlePartID(std::string_view id) const {
    auto it = levelByPart_.find(id);
    return it == levelByPart_.end() ? "0" : it->second;
}

std::string PuzzleConfig::getPuzzleID(const LevelRef& levelID, int index) const {
    auto entry = raw_.find(levelID.id());
    if (entry == raw_.end() || !entry->is_object()) return {};
    auto slot = entry->find(std::to_string(index));
    // A null slot is treated like a missing one, before any conversion to text.
    if (slot == entry->end() || slot->is_null()) return {};
    return js::toText(*slot);
}

const PuzzleItemData* PuzzleConfig::itemByLevel(const LevelRef& levelID) const {
    const std::string id = levelID.id();  // the entries name their level as the document does
    for (const auto& item : items_)
        if (item.level == id) return &item;
    return nullptr;
}

BaseVO::Json PuzzleConfig::getPuzzlePartsByLevel(const LevelRef& levelID) const {
    const PuzzleItemData* item = itemByLevel(levelID);
    return item ? item->data : Json::object();
}

int PuzzleConfig::getCountPuzzlePartsByLevel(const LevelRef& levelID) const {
    // Counts the list rather than using the item's count, which also includes filled slots above
    // 3.
    return static_cast<int>(getPartsByLevel(levelID).size());
}

std::vector<std::string> PuzzleConfig::getPartsByLevel(const LevelRef& levelID) const {
    std::vector<std::string> parts;
    const PuzzleItemData* item = itemByLevel(levelID);
    if (!item) return parts;
    for (int s = 1; s <= 3; ++s) {
        auto piece = item->data.find(std::to_string(s));
        // The text test keeps out the reverse mapping: a piece whose id is itself "2" stores a
        // number under "2", which is not a piece id.
        if (piece != item->data.end() && piece->is_string()) parts.push_back(piece->get<std::string>());
    }
    return parts;
}

}  // namespace tristate
