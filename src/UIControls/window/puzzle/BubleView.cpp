/*
 * Shows the won puzzle pieces of a level in stages. The constructor builds all the parts hidden
 * and lines the ring up with the piece; setPuzzleCount and showComplete then start separate delays
 * that reveal them. Each delay lives in its own subscription, so the count or tick and the piece
 * button do not disturb each other.
 */
#include "UIControls/window/puzzle/BubleView.h"

#include <string>

#include "engine/display/Framework.h"
#include "engine/skeleton/AnimationState.h"

namespace tristate {

namespace display = engine::display;

BubleView::BubleView() {
    setName("BubleView");
    skeletonBuble_ = WindowArt::skeleton("WindowWinBuble", WindowArt::SOME_ALL, "seedMoleculasWindow/newWin");
    if (skeletonBuble_) addChild(skeletonBuble_);

    puzzlePart_ = WindowArt::button("puzzle_part", WindowArt::PANELS);
    puzzlePart_->setName("puzzlePart");
    puzzlePart_->setScale(0.7f);
    WindowArt::centrePivot(*puzzlePart_);
    puzzlePart_->setPosition(-240, -100);
    puzzlePart_->setVisible(false);
    addChild(puzzlePart_);

    text_ = WindowArt::text(150, 38, "", 22);
    text_->setName("puzzleCount");
    text_->setPivot(75, 19);
    text_->setPosition(-232, -95);
    text_->setVisible(false);
    addChild(text_);

    tick_ = WindowArt::image("tick_01", WindowArt::PANELS);
    tick_->setTouchable(false);
    tick_->setScale(0.7f);
    WindowArt::centrePivot(*tick_);
    tick_->setPosition(-200, -130);
    tick_->setVisible(false);
    addChild(tick_);

    // The bubble's ring is drawn round the piece, wherever the skeleton's art puts it off
    // its origin, so the ring, the piece and its count stand together on the screen.
    if (skeletonBuble_) {
        // Moves the skeleton by the distance between the ring's centre and the piece. With the
        // piece at x -240 and a ring from -230 that is 100 wide, the centre is -180 and the
        // skeleton moves by -60. The piece must have its position by now.
        const auto ring = skeletonBuble_->bounds(this);
        if (ring.width > 0 && ring.height > 0)
            skeletonBuble_->setPosition(skeletonBuble_->x() + puzzlePart_->x() - (ring.x + ring.width / 2),
                                        skeletonBuble_->y() + puzzlePart_->y() - (ring.y + ring.height / 2));
    }
}

BubleView::~BubleView() = default;

// Resetting the slot cancels its earlier call, so the last request wins. The callback holds a bare
// this, which is why the slots must be dropped before the bubble goes. Without a framework the
// step does not run at all.
void BubleView::later(engine::runtime::Subscription& slot, double seconds, void (BubleView::*step)()) {
    slot.reset();
    auto* framework = display::Framework::current();
    if (!framework) return;
    slot = framework->juggler().subscribeDelayCall([this, step] { (this->*step)(); }, seconds);
}

// Won 3 of 3 gives the tick, 2 of 3 the text "2/3"; 0 of 0 counts as complete too.
bool BubleView::setPuzzleCount(int collectedCountFromLevel, int countFromLevel) {
    if (collectedCountFromLevel == countFromLevel) {
        later(countCall_, 2.5, &BubleView::showTick);
        return true;
    }
    text_->setText(std::to_string(collectedCountFromLevel) + "/" + std::to_string(countFromLevel));
    later(countCall_, 2.5, &BubleView::showText);
    return false;
}

void BubleView::showTick() { tick_->setVisible(true); }
void BubleView::showText() { text_->setVisible(true); }
void BubleView::showPart() { puzzlePart_->setVisible(true); }

void BubleView::showComplete() {
    if (skeletonBuble_) {
        skeletonBuble_->state().setAnimation(0, "appear", false);
        skeletonBuble_->setVisible(true);
    }
    // Scheduled outside the skeleton check, so the piece can be tapped even when the ring's art is
    // absent.
    later(partCall_, 2, &BubleView::showPart);
}

// Freezes the ring's animation alone; pending reveals still run.
void BubleView::stop() {
    if (!skeletonBuble_) return;
    if (auto* framework = display::Framework::current()) framework->juggler().remove(skeletonBuble_.get());
}

void BubleView::dispose() {
    if (isDisposed()) return;
    // The delayed steps use the parts without a null check, so they are cancelled before the parts
    // are released.
    countCall_.reset();
    partCall_.reset();
    WindowArt::removeSkeleton(skeletonBuble_);
    for (display::DisplayObjectPtr o : std::initializer_list<display::DisplayObjectPtr>{puzzlePart_, text_, tick_})
        if (o) o->removeFromParent(true);
    puzzlePart_.reset(), text_.reset(), tick_.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
