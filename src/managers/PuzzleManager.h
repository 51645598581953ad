#pragma once
// The puzzle pieces of the levels: which pieces the running level offers and
// which of them are still to win, storing a won piece, and the counts and
// picture states the top panel, the win window, the map and the gallery show.
// One instance lives for the whole run in Options::puzzleManager. It keeps no
// data of its own beyond the current level: the layout comes from the
// configuration's "puzzle" section, the won pieces from the puzzle store.
//
// Ids are decimal texts: a picture id is a multiple of 100, its pieces are the
// picture id + 1 to 9; a level offers at most three pieces, in slots "1"-"3".
#include <map>
#include <string>
#include <string_view>

#include "com/utility/LevelRef.h"
#include "engine/formats/Value.h"
#include "events/BaseEventDispatcher.h"

namespace tristate {

class PuzzleManager : public BaseEventDispatcher {
public:
    using Value = engine::formats::Value;
    // Raised with no data after each onInitLevel and each collectPuzzleItem.
    static constexpr std::string_view UPDATE = "update";

    void init() {}
    // Loads the level's slot <-> piece map, marks which of its pieces are still
    // to win (from the puzzle store), then raises "update".
    void onInitLevel(const LevelRef& levelID);
    // True while the piece in slot index (1 to 3) of the current level is still
    // to win; false for an empty slot or a level without pieces.
    bool isAvailableIndex(int index) const;
    // Stores the piece of slot index of the current level as won, sets
    // isCollectPuzzleItem and raises "update". A slot that holds no piece still
    // to win (empty, or already collected in this visit) stores nothing, so a
    // piece is never counted twice.
    void collectPuzzleItem(int index);

    // Pieces the level offers (0 to 3) and how many of them are already won.
    int getCountFromLevel(const LevelRef& levelID) const;
    int getCollectedCountFromLevel(const LevelRef& levelID) const;
    bool isAvailablePuzzle(const LevelRef& levelID) const { return getCountFromLevel(levelID) > 0; }
    // A picture is assembled when its stored record holds exactly 9 pieces set
    // true; new while its fact page was never opened (the pieces are not looked at).
    bool isPuzzleAssembled(std::string_view puzzleID) const;
    bool isPuzzleAssembledNew(std::string_view puzzleID) const;
    bool isPuzzleAssembledEndNew(std::string_view puzzleID) const {
        return isPuzzleAssembled(puzzleID) && isPuzzleAssembledNew(puzzleID);
    }

    // "803" -> "800"; "" for a text that is not a number.
    static std::string puzzleIdOf(std::string_view partID);

    // The current level's slot <-> piece map as the configuration gives it.
    Value partsForLevel = Value::object();
    // Piece id -> still to win, refreshed for the current level's pieces at each
    // level start (entries of earlier levels stay and are never read).
    std::map<std::string, bool, std::less<>> availableParts;
    // Whether a piece was won since the current level (or its replay) started;
    // the level clears it, the win window reads it.
    bool isCollectPuzzleItem = false;

private:
    std::string pieceInSlot(int index) const;
    LevelRef levelID_;
};

}  // namespace tristate
