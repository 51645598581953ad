/*
 * Drives the blocker manager's start-up check and the puzzle manager's handling of one level's
 * pieces, both reached through the global Options that the shared fixture provides. The puzzle
 * test sets the configuration, rebuilds the puzzle model on the same stores, and only then starts
 * a level. Starting a level works out which slots are still on offer, and collecting a slot writes
 * to the model that the next start reads. The id rounding is checked apart, on the class itself,
 * without a fixture.
 */
#include <gtest/gtest.h>

#include "../models/ModelsFixture.h"
#include "managers/BlockerManager.h"
#include "managers/PuzzleManager.h"
#include "models/ConfigModel.h"
#include "models/PuzzleModel.h"

namespace tristate {
namespace {

class GateAndPuzzleManagerTest : public testing::ModelsFixture {};

TEST_F(GateAndPuzzleManagerTest, NoConfiguredGateTurnsTheGatesOff) {
    ASSERT_TRUE(Options::blockerManager);
    Options::needShowBlocker = true;
    Options::needLockWithBlocker = true;
    Options::configModel->blocker.count = 2;  // gates configured: nothing changes
    Options::blockerManager->init();
    EXPECT_TRUE(Options::needShowBlocker);
    EXPECT_TRUE(Options::needLockWithBlocker);
    Options::configModel->blocker.count = 0;
    // Both flags are still true from the first half, so only this call, with a count of zero, can
    // have cleared them.
    Options::blockerManager->init();
    EXPECT_FALSE(Options::needShowBlocker);
    EXPECT_FALSE(Options::needLockWithBlocker);
    EXPECT_FALSE(Options::blockerManager->applyCurrentBlocker());
}

// A level whose entry holds pieces 801 and 803 (slot 2 empty): the slots still to
// be collected, a collected piece stored under its puzzle, and a second visit.
TEST_F(GateAndPuzzleManagerTest, LevelPiecesAreMarkedAndStoredUnderTheirPuzzle) {
    Options::configModel->setData(BaseVO::Json::parse(R"({"puzzle": {"1": {"level": "7", "1": "801", "2": "", "3": "803"}}})"));
    Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
    // The empty slot 2 does not count as a part, hence two and not three. The test ends here
    // otherwise, since the slot checks below would mean nothing.
    ASSERT_EQ(Options::configModel->puzzle.getPartsByLevel(LevelRef{7}).size(), 2u) << "fixture must bind";
    auto& pm = *Options::puzzleManager;
    int updates = 0;
    EventCallback onUpdate([&] { ++updates; });
    pm.addEventListener(PuzzleManager::UPDATE, onUpdate);
    pm.onInitLevel(LevelRef{7});
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(pm.isAvailableIndex(1));
    EXPECT_FALSE(pm.isAvailableIndex(2));
    EXPECT_TRUE(pm.isAvailableIndex(3));
    // Slots run from 1 to 3; 0 and 4 probe just outside each end.
    EXPECT_FALSE(pm.isAvailableIndex(0));
    EXPECT_FALSE(pm.isAvailableIndex(4));

    pm.collectPuzzleItem(3);
    EXPECT_TRUE(pm.isCollectPuzzleItem);
    EXPECT_FALSE(pm.isAvailableIndex(3));
    // Piece 803 is filed under puzzle 800, its id rounded down to the hundred, and not under the
    // entry's key "1". The C in the method's name is a Cyrillic letter, so a Latin one does not
    // match it.
    EXPECT_TRUE(Options::puzzleModel->isСollectedPart("800", "803"));
    pm.collectPuzzleItem(2);  // empty slot: nothing stored
    EXPECT_EQ(Options::puzzleModel->numAssembledParts(), 1);

    pm.onInitLevel(LevelRef{7});  // the next visit: only piece 801 is left
    EXPECT_TRUE(pm.isAvailableIndex(1));
    EXPECT_FALSE(pm.isAvailableIndex(3));
    // Piece 801 was still on offer from level 7; starting a level without an entry must withdraw
    // it.
    pm.onInitLevel(LevelRef{9});  // a level without pieces
    EXPECT_FALSE(pm.isAvailableIndex(1));
}

// Ids below 100 give "0", while text that is not a number, or is empty, gives an empty id.
TEST(PuzzleIds, PieceIdRoundsDownToItsPuzzle) {
    EXPECT_EQ(PuzzleManager::puzzleIdOf("803"), "800");
    EXPECT_EQ(PuzzleManager::puzzleIdOf("100"), "100");
    EXPECT_EQ(PuzzleManager::puzzleIdOf("99"), "0");
    EXPECT_EQ(PuzzleManager::puzzleIdOf("x1"), "");
    EXPECT_EQ(PuzzleManager::puzzleIdOf(""), "");
}

}  // namespace
}  // namespace tristate
