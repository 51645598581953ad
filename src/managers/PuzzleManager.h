#pragma once
// The puzzle pieces of the running level: which of the level's three slots are
// still to be collected, and storing a piece when the droplet picks it up.
#include <array>
#include <string>
#include <string_view>

#include "events/BaseEventDispatcher.h"

namespace tristate {

class PuzzleManager : public BaseEventDispatcher {
public:
    static constexpr std::string_view UPDATE = "update";

    void init() {}
    // Marks which of the level's pieces are still to be collected, then raises "update".
    void onInitLevel(std::string_view levelID);
    // True while the piece in slot index (1 to 3) of the level's entry is still to be collected.
    bool isAvailableIndex(int index) const;
    // Stores the piece of slot index as collected (piece id from the level's entry,
    // puzzle id: the piece id rounded down to a multiple of 100).
    void collectPuzzleItem(int index);

    // Whether a piece was collected in this visit (the level clears it, the win window reads it).
    bool isCollectPuzzleItem = false;

    // "803" -> "800"; "" for a text that is not a number.
    static std::string puzzleIdOf(std::string_view partID);

private:
    std::string levelID_;
    std::array<bool, 4> available_{};  // slots 1..3
};

}  // namespace tristate
