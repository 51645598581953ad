#pragma once
// Collected puzzle pieces: under each puzzle id ("100", "200", ...) an object
// of the collected piece ids (piece id -> true); the running count of pieces
// collected; and under "playing" the puzzles opened in the puzzle player.
// The caller computes a piece's puzzle id (the piece id rounded down to a
// multiple of 100).
#include <string_view>

#include "models/SharedObjectModel.h"

namespace tristate {

class PuzzleModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_PUZZLE = "Tovrel/offline/puzzle";

    explicit PuzzleModel(engine::runtime::LocalStores& stores);
    PuzzleModel();

    // The puzzle's collected pieces; an empty object is stored when it has none.
    Value getPuzzle(std::string_view puzzleID);
    // The third letter is the Cyrillic capital Es (U+0421); callers use this exact name.
    bool isСollectedPart(std::string_view puzzleID, std::string_view partID);
    // Marks the piece, stores the puzzle's object, then adds 1 to numAssembledParts
    // (also for a piece that was already marked).
    void savePuzzlePart(std::string_view puzzleID, std::string_view partID);

    int numAssembledParts();
    void setNumAssembledParts(int count);

    Value getPlaying();
    bool isPlaying(std::string_view puzzleID);
    void savePlaying(std::string_view puzzleID);

private:
    Value objectAt(std::string_view key);
};

}  // namespace tristate
