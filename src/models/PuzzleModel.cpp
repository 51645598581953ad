/*
 * Keeps sets of ids as JSON objects in which a key's presence is what counts. Puzzle ids share one
 * key space with "playing" and "numAssembledParts", so a puzzle must not use either name.
 */
#include "models/PuzzleModel.h"

#include "com/utility/JsValue.h"

namespace tristate {

using Value = SharedObjectModel::Value;

PuzzleModel::PuzzleModel(engine::runtime::LocalStores& stores) : SharedObjectModel(std::string(OFFLINE_PUZZLE), stores) {}
PuzzleModel::PuzzleModel() : SharedObjectModel(std::string(OFFLINE_PUZZLE)) {}

Value PuzzleModel::objectAt(std::string_view key) {
    const Value& value = readOrStore(key, Value::object());
    // Returns a copy, so changes must be flushed. A stored non-object reads as empty and stays
    // stored until the next save.
    return value.is_object() ? value : Value::object();
}

Value PuzzleModel::getPuzzle(std::string_view puzzleID) { return objectAt(puzzleID); }

bool PuzzleModel::isСollectedPart(std::string_view puzzleID, std::string_view partID) {
    // Tests the key, not its value.
    return getPuzzle(puzzleID).contains(partID);
}

void PuzzleModel::savePuzzlePart(std::string_view puzzleID, std::string_view partID) {
    Value puzzle = getPuzzle(puzzleID);
    puzzle[std::string(partID)] = true;
    flushData(puzzleID, puzzle);
    // The count is kept apart from the piece sets, so both must be written here.
    setNumAssembledParts(numAssembledParts() + 1);
}

int PuzzleModel::numAssembledParts() { return js::toInt(readOrStore("numAssembledParts", 0)); }
void PuzzleModel::setNumAssembledParts(int count) { flushData("numAssembledParts", count); }

Value PuzzleModel::getPlaying() { return objectAt("playing"); }
bool PuzzleModel::isPlaying(std::string_view puzzleID) { return getPlaying().contains(puzzleID); }

void PuzzleModel::savePlaying(std::string_view puzzleID) {
    Value playing = getPlaying();
    // Marking a puzzle again leaves the set unchanged.
    playing[std::string(puzzleID)] = true;
    flushData("playing", playing);
}

}  // namespace tristate
