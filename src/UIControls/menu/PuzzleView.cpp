/*
 * Shows a puzzle picture and works out which of its nine pieces are won, playable or closed.
 * Picture id plus piece number gives the piece id, the key to both the configured level and the
 * player's record. PuzzleView tests the whole picture in its constructor and makes covers only for
 * an unfinished one; each cover then settles its own state. Nothing is refreshed afterwards, so
 * new progress shows when the view is built again.
 */
#include "UIControls/menu/PuzzleView.h"

#include "Options.h"
#include "UIControls/menu/MenuScreen.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/window/WinWindow.h"
#include "managers/ScreenNavigation.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* ATLAS = "PuzzleMenu";

// Text with no leading number, or one too large for an int, gives 0 instead of an exception;
// isAssembled() uses that to reject such ids.
int toInt(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// Piece 3 of picture "100" is "103".
std::string partOf(const std::string& pictureID, int k) { return std::to_string(toInt(pictureID) + k); }
}  // namespace

// ---------------------------------------------------------------- cover

PuzzlePartView::PuzzlePartView(int k, const std::string& pictureID, float pictureW, float pictureH)
    : k_(k), pictureID_(pictureID), partID_(partOf(pictureID, k)) {
    setName("part" + std::to_string(k));
    level_ = Options::configModel ? Options::configModel->puzzle.getLevelByPuzzlePartID(partID_) : std::string("0");
    // Pieces count from 1, row by row: k = 6 gives column 2 and row 1, so its centre lies at 5/6
    // of the width and half the height.
    const int col = (k - 1) % 3, row = (k - 1) / 3;
    const float cx = (static_cast<float>(col) + 0.5f) * pictureW / 3, cy = (static_cast<float>(row) + 0.5f) * pictureH / 3;
    cover_ = MenuScreen::picture("PuzzlePart" + std::to_string(k), ATLAS);
    MenuScreen::centrePivot(*cover_);
    cover_->setPosition(cx, cy);
    addChild(cover_);
    button_ = MenuScreen::button("puzzle_play_button", ATLAS);
    MenuScreen::centrePivot(*button_);
    button_->setPosition(cx, cy);
    button_->setVisible(false);
    auto label = MenuScreen::text(button_->bounds(button_.get()).width * 1.6f, button_->bounds(button_.get()).height,
                                  level_ + "\nlevel", "Bomba", 38);
    label->setHAlign(display::HAlign::Center);
    label->setVAlign(display::VAlign::Center);
    label->setAutoScale(true);
    // The label is 1.6 button widths wide; moved left by 0.3, it runs from -0.3 to 1.3 widths and
    // stays centred on the button.
    label->setX(-button_->bounds(button_.get()).width * 0.3f);
    button_->overlay().addChild(label);
    button_->addEventListener(display::events::kTriggered, [this](display::Event&) { onPlayLevel(); });
    addChild(button_);

    // Without a puzzle model no piece counts as won, and without a progress model the current
    // level is 0, which makes no piece available.
    const bool won = Options::puzzleModel && Options::puzzleModel->isСollectedPart(pictureID_, partID_);
    const int current = Options::progressModel ? Options::progressModel->currentLevelInt() : 0;
    // The configuration names the level as text; it is read as a level once, here.
    playLevel_ = LevelRef{LevelRef::numberOr0(level_)};
    const int level = playLevel_.number;
    // A won piece is open whatever its level. With the current level at 12, an unwon piece of
    // level 12 is available and one of level 13 is closed.
    if (won) {
        state_ = OPEN;
        cover_->setAlpha(0);
    } else if (level > 0 && level <= current) {
        state_ = AVAILABLE;
        button_->setVisible(true);
    } else {
        state_ = CLOSE;
    }
    if (!won)
        if (auto* quad = dynamic_cast<display::Quad*>(cover_.get())) quad->setColor(GREY);
}

void PuzzlePartView::onPlayLevel() {
    // The method is public, so the state is tested here too and not left to the button being
    // hidden.
    if (isDisposed() || state_ != AVAILABLE) return;
    const LevelRef level = playLevel_;
    // Over a win window, the window fades out first and then opens the map at the
    // level (through its rate-us gate); otherwise the map opens at once.
    if (Options::winWindow) Options::winWindow->closeAndOpenLevel(level);
    else ScreenNavigation::openLevelInMenu(level);
    // Comes last because closing the gallery can dispose this cover; no member is used after it.
    if (PuzzleMenu::inst) PuzzleMenu::inst->closeWithoutMap();
}

void PuzzlePartView::dispose() {
    button_.reset(), cover_.reset();
    display::Sprite::dispose();
}

// ---------------------------------------------------------------- picture

PuzzleView::PuzzleView(std::string pictureID) : pictureID_(std::move(pictureID)) {
    setName("puzzle" + pictureID_);
    auto previewTexture = AssetsStorage::manager ? AssetsStorage::manager->getTexture("preview_" + pictureID_) : nullptr;
    std::shared_ptr<display::DisplayObject> preview;
    // A picture without a texture becomes a plain 540 by 420 rectangle, so the covers still have a
    // size to divide: 180 by 140 each.
    if (previewTexture) preview = std::make_shared<display::Image>(previewTexture);
    else preview = std::make_shared<display::Quad>(540, 420, 0x404040);
    preview->setName("preview");
    addChild(preview);
    const float w = preview->width(), h = preview->height();
    glow_ = MenuScreen::picture("puzzle_part_glow", ATLAS);
    addChild(glow_);
    const bool assembled = isAssembled(pictureID_);
    if (!assembled)
        for (int k = 1; k <= 9; ++k) {
            auto part = std::make_shared<PuzzlePartView>(k, pictureID_, w, h);
            parts_.push_back(part);
            addChild(part);
        }
    frame_ = MenuScreen::picture("puzzle_part_frame", ATLAS);
    frame_->setPosition(6, 5);
    // Added above the covers, the frame would otherwise take the touches meant for their buttons.
    frame_->setTouchable(false);
    addChild(frame_);
    if (assembled) glow_->setVisible(false), frame_->setVisible(false);
    if (assembled && isAssembledNew(pictureID_)) {
        labelNew_ = MenuScreen::picture("LabelNewPuzzle", ATLAS);
        labelNew_->setX(w - labelNew_->width());
        addChild(labelNew_);
    }
}

bool PuzzleView::isAssembled(const std::string& pictureID) {
    if (!Options::puzzleModel || toInt(pictureID) <= 0) return false;
    for (int k = 1; k <= 9; ++k)
        if (!Options::puzzleModel->isСollectedPart(pictureID, partOf(pictureID, k))) return false;
    return true;
}

bool PuzzleView::isAssembledNew(const std::string& pictureID) {
    // The order matters: isAssembled() is false without a puzzle model, so the model can be used
    // unchecked after it.
    return isAssembled(pictureID) && !Options::puzzleModel->isPlaying(pictureID);
}

void PuzzleView::hideLabelNew() {
    // Null is normal here, as the label is made only for a newly assembled picture. Hiding it
    // saves nothing; PuzzlePageView::onPlay() does that.
    if (labelNew_) labelNew_->setVisible(false);
}

void PuzzleView::dispose() {
    parts_.clear();
    glow_.reset(), frame_.reset(), labelNew_.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
