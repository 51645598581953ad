/*
 * Follows puzzle pieces from the level configuration, through winning them in a level, to the
 * stored state of a whole picture. Starting a level compares its configured slots with the pieces
 * already stored, and collecting a slot stores the piece, sets a flag and raises an update. The
 * later picture queries read only what the puzzle model has stored. Each test therefore sets up
 * configuration and model first and starts a level before it asks about slots.
 */
#include <gtest/gtest.h>

#include <string>

#include "../models/ModelsFixture.h"
#include "managers/PuzzleManager.h"
#include "models/ConfigModel.h"
#include "models/PuzzleModel.h"

namespace tristate {
namespace {

// Level 4 offers pieces 102 and 103 (slot 3 empty); level 5 has no entry.
class PuzzleManagerTest : public testing::ModelsFixture {
protected:
    void SetUp() override {
        // Runs first because the lines after it use the objects in Options that the base fixture
        // creates.
        ModelsFixture::SetUp();
        Options::configModel->setData(BaseVO::Json::parse(
            R"({"puzzle": {"1": {"level": "4", "1": "102", "2": "103", "3": ""}, "2": {"level": "6", "1": "", "2": "", "3": "209"}}})"));
        Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
        Options::puzzleManager->addEventListener(PuzzleManager::UPDATE, onUpdate);
    }
    PuzzleManager& pm() { return *Options::puzzleManager; }
    // Gives "collected/offered" as one text, so that a single comparison covers both counts.
    std::string counter(int number) {
        const LevelRef level{number};
        return std::to_string(pm().getCollectedCountFromLevel(level)) + "/" + std::to_string(pm().getCountFromLevel(level));
    }
    // GoogleTest builds a new fixture object for each test, so this count starts at 0 every time.
    int updates = 0;
    EventCallback onUpdate{[this] { ++updates; }};
};

TEST_F(PuzzleManagerTest, ALevelOffersItsFilledSlotsAndAWonPieceIsNotOfferedAgain) {
    pm().onInitLevel(LevelRef{4});
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(pm().isAvailablePuzzle(LevelRef{4}));
    EXPECT_TRUE(pm().isAvailableIndex(1));
    EXPECT_TRUE(pm().isAvailableIndex(2));
    EXPECT_FALSE(pm().isAvailableIndex(3));  // empty slot
    EXPECT_EQ(counter(4), "0/2");

    // Slot 2 holds piece 103, which is stored under puzzle 100.
    pm().collectPuzzleItem(2);
    EXPECT_EQ(updates, 2) << "a won piece raises update (the top panel's counter follows it)";
    EXPECT_TRUE(pm().isCollectPuzzleItem);
    EXPECT_TRUE(Options::puzzleModel->isСollectedPart("100", "103"));
    EXPECT_EQ(Options::puzzleModel->numAssembledParts(), 1);
    EXPECT_EQ(counter(4), "1/2");
    pm().collectPuzzleItem(2);  // the same piece again: not stored twice
    pm().collectPuzzleItem(3);  // an empty slot: nothing
    EXPECT_EQ(Options::puzzleModel->numAssembledParts(), 1);

    // A replay: the level clears the flag, the won piece stays stored and is not offered.
    pm().isCollectPuzzleItem = false;
    pm().onInitLevel(LevelRef{4});
    EXPECT_TRUE(pm().isAvailableIndex(1));
    EXPECT_FALSE(pm().isAvailableIndex(2));
    // The flag speaks of the current run only; a piece stored on an earlier visit must not set it
    // again.
    EXPECT_FALSE(pm().isCollectPuzzleItem);
    pm().collectPuzzleItem(1);
    pm().onInitLevel(LevelRef{4});
    EXPECT_FALSE(pm().isAvailableIndex(1));
    EXPECT_FALSE(pm().isAvailableIndex(2));
    // Won pieces still count as part of the level, so the second number stays 2 although nothing
    // is on offer any more.
    EXPECT_EQ(counter(4), "2/2");
    // The "4" is the value of the entry's "level" field, which sits beside the slots and must not
    // be taken for a piece id.
    EXPECT_EQ(pm().availableParts.count("4"), 0u) << "slot keys are not pieces";
}

TEST_F(PuzzleManagerTest, ALevelWithoutAnEntryOffersNothing) {
    pm().onInitLevel(LevelRef{5});
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(pm().isAvailablePuzzle(LevelRef{5}));
    for (int slot = 0; slot <= 4; ++slot) EXPECT_FALSE(pm().isAvailableIndex(slot)) << slot;
    EXPECT_EQ(counter(5), "0/0");
    pm().collectPuzzleItem(1);
    EXPECT_FALSE(pm().isCollectPuzzleItem);
    // Still the one update from starting the level: collecting where there is no piece raises
    // nothing.
    EXPECT_EQ(updates, 1);
    // The pieces of another level come back when that level starts.
    pm().onInitLevel(LevelRef{6});
    EXPECT_FALSE(pm().isAvailableIndex(1));
    EXPECT_TRUE(pm().isAvailableIndex(3));
    // Two of this level's three slots are empty, so only piece 209 counts.
    EXPECT_EQ(counter(6), "0/1");
}

TEST_F(PuzzleManagerTest, PictureStatesFollowTheStoredPiecesAndTheOpenedFactPages) {
    struct Case {
        int pieces;
        bool opened;
        bool assembled, isNew, assembledAndNew;
    };
    // Nine stored pieces make a picture assembled, eight do not. "New" depends only on whether the
    // picture has been opened, so even one with no pieces is new. The third query needs both,
    // which holds only for nine pieces not yet opened.
    const Case cases[] = {
        {0, false, false, true, false}, {8, false, false, true, false}, {9, false, true, true, true},
        {9, true, true, false, false},  {3, true, false, false, false},
    };
    int picture = 100;
    for (const Case& c : cases) {
        // Raised by 100 before use, so the cases work on pictures 200 to 600 and never share
        // stored pieces. The first of them would have pieces 201, 202 and so on.
        const std::string id = std::to_string(picture += 100);
        for (int k = 1; k <= c.pieces; ++k) Options::puzzleModel->savePuzzlePart(id, std::to_string(picture + k));
        if (c.opened) Options::puzzleModel->savePlaying(id);
        EXPECT_EQ(pm().isPuzzleAssembled(id), c.assembled) << id;
        EXPECT_EQ(pm().isPuzzleAssembledNew(id), c.isNew) << id;
        EXPECT_EQ(pm().isPuzzleAssembledEndNew(id), c.assembledAndNew) << id;
    }
    // A piece stored false does not count towards the nine.
    Options::puzzleModel->flushData(
        "900", BaseVO::Json::parse(
                   R"({"901":true,"902":true,"903":true,"904":true,"905":true,"906":true,"907":true,"908":true,"909":false})"));
    EXPECT_FALSE(pm().isPuzzleAssembled("900"));
}

}  // namespace
}  // namespace tristate
