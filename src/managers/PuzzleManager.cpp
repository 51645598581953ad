/*
 * Joins two sources, the configured layout of pieces and the store of won pieces, into an answer
 * to what can still be won in the current level. onInitLevel() must run first, because the slot
 * queries and collectPuzzleItem() read the map and marks it fills. The counts by level and the
 * picture states bypass those marks and ask the sources directly, so they work for any level.
 */
#include "managers/PuzzleManager.h"

#include <charconv>

#include "Options.h"
#include "models/ConfigModel.h"
#include "models/PuzzleModel.h"

namespace tristate {

std::string PuzzleManager::puzzleIdOf(std::string_view partID) {
    long id = 0;
    auto [end, ec] = std::from_chars(partID.data(), partID.data() + partID.size(), id);
    // The whole text must be one non-negative number: "", "80x" and "-5" all give the empty text,
    // and so does a number too large for long.
    if (ec != std::errc() || end != partID.data() + partID.size() || id < 0) return {};
    // Integer division drops the last two digits: 803 / 100 is 8, times 100 is 800. Anything below
    // 100 gives "0".
    return std::to_string(id / 100 * 100);
}

std::string PuzzleManager::pieceInSlot(int index) const {
    // The range test also keeps out the reverse entries of the map: index 801 would otherwise find
    // the piece's slot number.
    if (index < 1 || index > 3 || !partsForLevel.is_object()) return {};
    auto piece = partsForLevel.find(std::to_string(index));
    return piece != partsForLevel.end() && piece->is_string() ? piece->get<std::string>() : std::string();
}

void PuzzleManager::onInitLevel(const LevelRef& levelID) {
    levelID_ = levelID;
    partsForLevel = Options::configModel ? Options::configModel->puzzle.getPuzzlePartsByLevel(levelID_) : Value::object();
    // The map holds slot -> piece and piece -> slot; only the piece ids (100 and
    // above) are marked.
    for (auto it = partsForLevel.begin(); it != partsForLevel.end(); ++it) {
        const std::string& part = it.key();
        const std::string puzzle = puzzleIdOf(part);
        // Slot keys such as "2" come out as "0" and are skipped here.
        if (puzzle.empty() || puzzle == "0") continue;
        // Without a puzzle store each piece counts as still to win, though collectPuzzleItem()
        // then stores nothing.
        availableParts[part] = !(Options::puzzleModel && Options::puzzleModel->isСollectedPart(puzzle, part));
    }
    dispatchEvent(UPDATE);
}

bool PuzzleManager::isAvailableIndex(int index) const {
    // An empty slot searches for "", which is never a key of the marks, so the answer is false.
    auto it = availableParts.find(pieceInSlot(index));
    return it != availableParts.end() && it->second;
}

void PuzzleManager::collectPuzzleItem(int index) {
    if (!isAvailableIndex(index) || !Options::puzzleModel) return;
    const std::string part = pieceInSlot(index);
    const std::string puzzle = puzzleIdOf(part);
    if (puzzle.empty()) return;
    isCollectPuzzleItem = true;
    Options::puzzleModel->savePuzzlePart(puzzle, part);
    // Cleared before the event, so listeners already see the slot as taken and a second call for
    // it stops at the first test.
    availableParts[part] = false;
    dispatchEvent(UPDATE);
}

int PuzzleManager::getCountFromLevel(const LevelRef& levelID) const {
    return Options::configModel ? Options::configModel->puzzle.getCountPuzzlePartsByLevel(levelID) : 0;
}

int PuzzleManager::getCollectedCountFromLevel(const LevelRef& levelID) const {
    if (!Options::configModel || !Options::puzzleModel) return 0;
    int count = 0;
    for (const std::string& part : Options::configModel->puzzle.getPartsByLevel(levelID)) {
        const std::string puzzle = puzzleIdOf(part);
        if (!puzzle.empty() && Options::puzzleModel->isСollectedPart(puzzle, part)) ++count;
    }
    return count;
}

bool PuzzleManager::isPuzzleAssembled(std::string_view puzzleID) const {
    if (!Options::puzzleModel) return false;
    const Value record = Options::puzzleModel->getPuzzle(puzzleID);
    int count = 0;
    // Only boolean entries that are true count, so eight won pieces and one stored as false give
    // 8, not an assembled picture.
    for (const auto& piece : record)
        if (piece.is_boolean() && piece.get<bool>()) ++count;
    return count == 9;
}

bool PuzzleManager::isPuzzleAssembledNew(std::string_view puzzleID) const {
    // With no store this answers true, but isPuzzleAssembled() answers false, so the combined test
    // is false.
    return !Options::puzzleModel || !Options::puzzleModel->isPlaying(puzzleID);
}

}  // namespace tristate
