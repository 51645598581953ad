// The debug panel: what each button stores, that it acts only while shown, and
// that its reset keeps the device id and makes the next start convert nothing.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "UIControls/panels/CheatPanel.h"
#include "engine/display/Quad.h"
#include "engine/display/TouchEvent.h"
#include "models/BlockerModel.h"
#include "models/DeviceModel.h"
#include "models/LevelsModel.h"
#include "models/PuzzleModel.h"
#include "models/VersionModel.h"

namespace tristate::testing {
namespace {

class CheatPanelTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Options::puzzleModel = std::make_shared<PuzzleModel>(*Options::stores);
        Options::versionModel = std::make_shared<VersionModel>(*Options::stores);
        Options::versionModel->setDataVersion(VersionModel::NOW_VERSION);
        layer_ = engine::display::makeSprite();
        panel_ = CheatPanel::create();
        layer_->addChild(panel_);
    }
    enum Row { DEBUG, RESET, UNLOCK_ALL, UNLOCK_ONE, LOCK_ONE, PUZZLE };
    void tap(Row r) { panel_->tapRow(static_cast<std::size_t>(r)); }
    std::shared_ptr<engine::display::Sprite> layer_;
    std::shared_ptr<CheatPanel> panel_;
};

TEST_F(CheatPanelTest, OneLevelUpAndDownStayWithinTheMap) {
    struct Case {
        std::string frontier;  // "" nothing stored
        Row row;
        std::string after;
    };
    for (const Case& c : {Case{"80", UNLOCK_ONE, "80"}, Case{"1", LOCK_ONE, "1"}, Case{"", UNLOCK_ONE, "1"},
                          Case{"", LOCK_ONE, "firstRun"}, Case{"7", UNLOCK_ONE, "8"}, Case{"7", LOCK_ONE, "6"}}) {
        Options::progressModel->clear();
        if (!c.frontier.empty()) setProgress(c.frontier);
        tap(c.row);
        EXPECT_EQ(Options::progressModel->currentLevel(), c.after) << c.frontier << " row " << c.row;
    }
    // Unlock all: the last level and every configured gate (none here), once per panel.
    tap(UNLOCK_ALL);
    EXPECT_EQ(Options::progressModel->currentLevel(), "80");
    setProgress("5");
    tap(UNLOCK_ALL);
    EXPECT_EQ(Options::progressModel->currentLevel(), "5");
    EXPECT_EQ(panel_->buttons()[UNLOCK_ALL]->text(), "is unlock all level");
}

TEST_F(CheatPanelTest, ResetKeepsTheDeviceIdAndResultsWonAfterIt) {
    const auto device = Options::deviceModel->resetDeviceId();
    setProgress("9", "9");
    Options::levelsModel->saveNormalGameResult(Value::array({"H", "O", "H"}), LevelRef{3});
    Options::puzzleModel->savePuzzlePart("100", "101");
    tap(RESET);
    EXPECT_EQ(Options::progressModel->currentLevel(), "firstRun");
    EXPECT_TRUE(Options::levelsModel->getGameResult(LevelRef{3}).is_null());
    EXPECT_TRUE(Options::puzzleModel->isСollectedPart("100", "101"));  // the puzzle store stays
    EXPECT_EQ(panel_->buttons()[RESET]->text(), "is reset progress");
    // Won after the reset, then the app starts again: nothing is converted or lost.
    setProgress("2");
    Options::levelsModel->saveNormalGameResult(Value::array({"H", "O"}), LevelRef{1});
    const Value won = onDisk(LevelsModel::OFFLINE_LEVELS);
    restart();
    Options::versionModel = std::make_shared<VersionModel>(*Options::stores);
    EXPECT_EQ(Options::deviceModel->deviceId().value_or(""), device);
    EXPECT_EQ(Options::versionModel->dataVersion(), VersionModel::NOW_VERSION);
    Options::versionModel->updateDataVersion();
    EXPECT_EQ(onDisk(LevelsModel::OFFLINE_LEVELS), won);
    EXPECT_EQ(Options::progressModel->currentLevel(), "2");
}

TEST_F(CheatPanelTest, ActsOnlyWhileShownAndClosesOnADoubleTap) {
    setProgress("4");
    panel_->setVisible(false);
    tap(UNLOCK_ONE);
    tap(RESET);
    EXPECT_EQ(Options::progressModel->currentLevel(), "4");
    panel_->setVisible(true);
    layer_->setAlpha(0);  // a transparent parent hides it as well
    tap(UNLOCK_ONE);
    EXPECT_EQ(Options::progressModel->currentLevel(), "4");
    layer_->setAlpha(1);
    tap(UNLOCK_ONE);
    EXPECT_EQ(Options::progressModel->currentLevel(), "5");
    // Debug drawing flips every time.
    tap(DEBUG);
    EXPECT_TRUE(Options::DEBUG);
    EXPECT_EQ(panel_->buttons()[DEBUG]->text(), "debug is true");
    tap(DEBUG);
    EXPECT_FALSE(Options::DEBUG);
    // The puzzle pack twice leaves what once leaves: picture 800 assembled, 9 parts.
    tap(PUZZLE);
    const Value once = onDisk("Tovrel/offline/puzzle");
    tap(PUZZLE);
    EXPECT_EQ(onDisk("Tovrel/offline/puzzle"), once);
    EXPECT_EQ(Options::puzzleModel->numAssembledParts(), 9);
    EXPECT_FALSE(Options::puzzleModel->isСollectedPart("100", "101"));
    panel_->close();
    EXPECT_EQ(layer_->numChildren(), 0);
    tap(UNLOCK_ONE);  // a closed panel does nothing
    EXPECT_EQ(Options::progressModel->currentLevel(), "5");
}

// Only a double tap on the backdrop closes the panel; a single one, or a double tap
// on a button, leaves it open. Its labels are drawn with a bitmap font.
TEST_F(CheatPanelTest, ADoubleTapOnTheBackdropCloses) {
    auto tap = [](engine::display::DisplayObject& target, int count) {
        engine::display::Touch t;
        t.phase = engine::display::TouchPhase::Began;
        t.tapCount = count;
        t.target = target.weak_from_this();
        engine::display::TouchEvent e({t});
        target.dispatchEvent(e);
    };
    // The labels name a bitmap font: the default font draws nothing.
    for (const auto& b : panel_->buttons()) EXPECT_FALSE(b->textField().fontName().empty()) << b->text();
    tap(*panel_->backdrop(), 1);
    tap(*panel_->buttons()[UNLOCK_ONE], 2);
    EXPECT_EQ(layer_->numChildren(), 1);
    tap(*panel_->backdrop(), 2);
    EXPECT_EQ(layer_->numChildren(), 0);
    EXPECT_TRUE(panel_->isDisposed());
}

}  // namespace
}  // namespace tristate::testing
