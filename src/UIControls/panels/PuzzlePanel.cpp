/*
 * Shows the level's puzzle count as text and rewrites it whenever the puzzle manager announces a
 * change.
 */
#include "UIControls/panels/PuzzlePanel.h"

#include "Options.h"
#include "UIControls/panels/PanelPictures.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "managers/PuzzleManager.h"

namespace tristate {

PuzzlePanel::PuzzlePanel() {
    piece_ = PanelPictures::centred("puzzle_part");
    // Undoes the centred pivot, so the half-size piece starts at the panel's corner.
    piece_->setPivot(0, 0);
    piece_->setScale(0.5f);
    addChild(piece_);
    // This text stays until the first update event, as the constructor does not ask for the
    // counts.
    text_ = std::make_shared<engine::display::TextField>(120.f, 70.f, "0/3", "Bomba", 38.f, 0xFFFFFF);
    text_->setTouchable(false);
    text_->setX(55);
    addChild(text_);
    onUpdate_ = EventCallback([this] { update(); });
    if (Options::puzzleManager) {
        // Remembered so that dispose() unsubscribes from this same manager even if Options holds
        // another by then.
        manager_ = Options::puzzleManager;
        Options::puzzleManager->addEventListener(PuzzleManager::UPDATE, onUpdate_);
    }
}

PuzzlePanel::~PuzzlePanel() { dispose(); }

void PuzzlePanel::update() {
    auto manager = manager_.lock();
    if (!manager || !text_) return;
    text_->setText(std::to_string(manager->getCollectedCountFromLevel(Options::levelID)) + "/" +
                   std::to_string(manager->getCountFromLevel(Options::levelID)));
}

void PuzzlePanel::dispose() {
    if (isDisposed()) return;
    // The callback captures this panel, so it must be removed before the panel goes.
    if (auto manager = manager_.lock()) manager->removeEventListener(PuzzleManager::UPDATE, onUpdate_);
    manager_.reset();
    if (piece_) piece_->removeFromParent(true);
    if (text_) text_->removeFromParent(true);
    piece_.reset();
    text_.reset();
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
