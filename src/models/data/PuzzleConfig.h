#pragma once
// The puzzle section: entries keyed "1", "2", ... (read while consecutive),
// each {"level": level id, "1", "2", "3": piece id or ""}. A piece id is a
// number written as text ("101"); its puzzle id is the number rounded down to
// a multiple of 100 ("100").
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "com/utility/LevelRef.h"
#include "models/data/BaseVO.h"
#include "models/data/PuzzleItemData.h"

namespace tristate {

class PuzzleConfig : public BaseVO {
public:
    void setData(const Json& data) override;

    // The level of a piece id (or of a puzzle id: the last entry holding one of
    // its pieces); "0" when no entry holds it.
    std::string getLevelByPuzzlePartID(std::string_view id) const;
    std::string getLevelByPuzzlePartID(int id) const { return getLevelByPuzzlePartID(std::to_string(id)); }
    // The piece id in slot index (1 to 3) of the entry stored under levelID; the
    // empty text for an empty slot or a missing entry.
    std::string getPuzzleID(const LevelRef& levelID, int index) const;
    // The data of the first entry whose level is levelID; an empty object when none.
    Json getPuzzlePartsByLevel(const LevelRef& levelID) const;
    // Filled slots among 1 to 3 of that entry; 0 when none.
    int getCountPuzzlePartsByLevel(const LevelRef& levelID) const;
    // That entry's piece ids in slot order; empty when none.
    std::vector<std::string> getPartsByLevel(const LevelRef& levelID) const;

    // Puzzle ids that occur, ascending.
    const std::vector<int>& puzzles() const { return puzzles_; }
    void setPuzzles(std::vector<int> puzzles) { puzzles_ = std::move(puzzles); }

    const std::vector<PuzzleItemData>& items() const { return items_; }
    const Json& rawData() const { return raw_; }

protected:
    std::string_view recordName() const override { return "PuzzleConfig"; }

private:
    const PuzzleItemData* itemByLevel(const LevelRef& levelID) const;

    Json raw_ = Json::object();
    std::vector<PuzzleItemData> items_;
    std::map<std::string, std::string, std::less<>> levelByPart_;
    std::vector<int> puzzles_;
};

}  // namespace tristate
