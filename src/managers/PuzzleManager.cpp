#include "managers/PuzzleManager.h"

#include <charconv>

#include "Options.h"
#include "models/ConfigModel.h"
#include "models/PuzzleModel.h"

namespace tristate {

std::string PuzzleManager::puzzleIdOf(std::string_view partID) {
    long id = 0;
    auto [end, ec] = std::from_chars(partID.data(), partID.data() + partID.size(), id);
    if (ec != std::errc() || end != partID.data() + partID.size() || id < 0) return {};
    return std::to_string(id / 100 * 100);
}

void PuzzleManager::onInitLevel(std::string_view levelID) {
    levelID_ = std::string(levelID);
    available_.fill(false);
    if (Options::configModel) {
        for (int k = 1; k <= 3; ++k) {
            std::string part = Options::configModel->puzzle.getPuzzleID(levelID_, k);
            std::string puzzle = puzzleIdOf(part);
            if (part.empty() || puzzle.empty()) continue;
            available_[k] = !(Options::puzzleModel && Options::puzzleModel->isСollectedPart(puzzle, part));
        }
    }
    dispatchEvent(UPDATE);
}

bool PuzzleManager::isAvailableIndex(int index) const { return index >= 1 && index <= 3 && available_[index]; }

void PuzzleManager::collectPuzzleItem(int index) {
    if (!isAvailableIndex(index) || !Options::configModel || !Options::puzzleModel) return;
    std::string part = Options::configModel->puzzle.getPuzzleID(levelID_, index);
    std::string puzzle = puzzleIdOf(part);
    if (part.empty() || puzzle.empty()) return;
    Options::puzzleModel->savePuzzlePart(puzzle, part);
    available_[index] = false;
    isCollectPuzzleItem = true;
}

}  // namespace tristate
