// Star gates: which gate is current, how the map holds its droplet before it,
// the quiz's rules, and that a completed quiz opens the gate for good.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "managers/BlockerManager.h"
#include "models/BlockerModel.h"
#include "page/blocker/BlockerQuestions.h"
#include "page/blocker/BlockerWindow.h"

namespace tristate::testing {
namespace {

const char* kGates = R"({
  "blocker": {"1": {"lvl": "4", "questions": ["q1", "nothing", "q2"]},
              "2": {"lvl": "6", "questions": ["broken"]}},
  "questions": {
    "q1": {"question": "Water freezes at?", "answer": "2",
           "answers": [{"id": "1", "text": "10"}, {"id": "2", "text": "0"}, {"id": "3", "text": "50"}, {"id": "4", "text": "100"}]},
    "q2": {"question": "Ice is?", "answer": 3,
           "answers": [{"id": "1", "text": "gas"}, {"id": "2", "text": "water"}, {"id": "3", "text": "solid"}, {"id": "4", "text": "fire"}]},
    "broken": {"question": "No right answer", "answer": "9", "answers": [{"id": "1", "text": "a"}]}
  }})";

class GateTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Options::configModel->setData(Value::parse(kGates));
        ASSERT_EQ(Options::configModel->blocker.count, 2);
        Options::blockerManager->init();
    }
    void TearDown() override {
        BlockerWindow::resetStatics();
        MapFixture::TearDown();
    }
    BlockerManager& gates() { return *Options::blockerManager; }
    BlockerAnswer& row(int i) { return *BlockerWindow::inst->questions()->rows()[static_cast<std::size_t>(i)]; }
};

TEST_F(GateTest, TheGateAtTheFrontierHoldsItsLevelWhileLocked) {
    struct Case {
        const char* name;
        std::string frontier;
        std::string stored1;  // the stored state of gate 1 ("" none)
        bool current4;
    };
    for (const Case& c : {Case{"frontier before the gate", "3", "", false}, Case{"frontier at the gate", "4", "", true},
                          Case{"gate stored open", "4", "Unlocked", false}, Case{"frontier beyond", "5", "", false},
                          Case{"a gate without answerable questions", "6", "", false}}) {
        SCOPED_TRACE(c.name);
        Options::blockerModel->clear();
        if (!c.stored1.empty()) Options::blockerModel->saveStateBlocker("1", c.stored1);
        setProgress(c.frontier);
        gates().updateCurrentBlocker();
        EXPECT_EQ(gates().levelIsLock("4"), c.current4);
        EXPECT_FALSE(gates().levelIsLock("3"));
        EXPECT_FALSE(gates().levelIsLock("6"));
        EXPECT_EQ(gates().currentBlocker() != nullptr, c.current4);
    }
    // An id that is no level number holds no gate.
    setProgress("4");
    gates().updateCurrentBlocker();
    EXPECT_FALSE(gates().levelIsLock("abc"));
    // The first read of a gate stores "locked".
    Options::blockerModel->clear();
    EXPECT_EQ(Options::blockerModel->getStateBlocker("2"), "locked");
    // Only its answerable questions are asked, in the gate's order.
    const auto asked = BlockerManager::questionsOf(*Options::configModel->blocker.getBlockerByID("1"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]->id, "q1");
    EXPECT_EQ(asked[1]->id, "q2");
}

TEST_F(GateTest, TheMapHoldsTheDropletBeforeTheGateAndAnsweringOpensIt) {
    setProgress("4", "4");
    Menu::openLevelID = LevelRef{4};  // the win window's next onto the gated level
    auto& map = openMap();
    EXPECT_FALSE(Menu::openLevelID.has_value());
    EXPECT_TRUE(item("4").isLock());
    EXPECT_EQ(item("4").upStateName().rfind("closed_blue_button_00", 0), 0u);  // current but locked
    EXPECT_FALSE(map.isHeroMove());
    EXPECT_EQ(Options::progressModel->currentPosition(), "3");  // from the next map on, the level before
    // The quiz opens (also after a restart of the app: no level was started in this run).
    ASSERT_NE(BlockerWindow::inst, nullptr);
    ASSERT_TRUE(BlockerWindow::inst->built());
    auto& quiz = *BlockerWindow::inst->questions();
    EXPECT_EQ(quiz.plate()->text(), "Water freezes at?");
    // Wrong answers leave the question; several rows can show "false".
    row(0).tap();
    row(2).tap();
    EXPECT_EQ(row(0).look(), "false");
    EXPECT_EQ(row(2).look(), "false");
    EXPECT_EQ(quiz.index(), 0);
    // The right one leads to the next question (a number and its text count as equal).
    row(1).tap();
    EXPECT_EQ(quiz.index(), 1);
    EXPECT_EQ(quiz.plate()->text(), "Ice is?");
    EXPECT_EQ(row(0).look(), "normal");
    EXPECT_EQ(Options::blockerModel->getStateBlocker("1"), "locked");
    // The last right answer opens the gate for good: stored, the window closed, the
    // level unlocked on the map and the droplet stepping onto it.
    row(2).tap();
    EXPECT_EQ(Options::blockerModel->getStateBlocker("1"), "Unlocked");
    EXPECT_EQ(BlockerWindow::inst, nullptr);
    EXPECT_FALSE(item("4").isLock());
    EXPECT_TRUE(map.isHeroMove());
    advance(1.2);
    EXPECT_EQ(Options::progressModel->currentPosition(), "4");
    EXPECT_TRUE(map.canGotToLevel());
    EXPECT_TRUE(clicked_.empty());
    // The next map holds nothing and opens no quiz.
    openMap();
    EXPECT_FALSE(item("4").isLock());
    EXPECT_EQ(BlockerWindow::inst, nullptr);
}

TEST_F(GateTest, ClosingTheQuizStoresNothingAndItOpensAgainAtTheNextMap) {
    setProgress("4", "3");
    openMap();
    ASSERT_NE(BlockerWindow::inst, nullptr);
    row(1).tap();  // half answered
    BlockerWindow::inst->close();
    EXPECT_EQ(BlockerWindow::inst, nullptr);
    EXPECT_EQ(Options::blockerModel->getStateBlocker("1"), "locked");
    openMap();
    ASSERT_NE(BlockerWindow::inst, nullptr);
    EXPECT_EQ(BlockerWindow::inst->questions()->index(), 0);  // a new quiz starts over
}

}  // namespace
}  // namespace tristate::testing
