/*
 * Draws a row of page dots and reports taps on them by index. The row adds each item to itself and
 * then calls listen(), because the tap recogniser takes a shared pointer that the item's
 * constructor cannot give. A tap leaves as a bubbling event and changes no dot by itself; the
 * highlight moves when the owner calls setIndex(), which tweens the scale of the upper picture.
 */
#include "UIControls/menu/PuzzleIndicator.h"

#include "UIControls/menu/MenuScreen.h"
#include "engine/tween/TweenManager.h"
#include "managers/touchManager/StationaryTouch.h"

namespace tristate {

namespace display = engine::display;
namespace tw = engine::tween;

PuzzleIndicatorItem::PuzzleIndicatorItem(int index) : index_(index) {
    normal_ = MenuScreen::picture("point_001", "Panels");
    MenuScreen::centrePivot(*normal_);
    addChild(normal_);
    selected_ = MenuScreen::picture("point_002", "Panels");
    MenuScreen::centrePivot(*selected_);
    selected_->setScale(0);
    addChild(selected_);
}

PuzzleIndicatorItem::~PuzzleIndicatorItem() {
    if (tap_) tap_->destroy();
}

void PuzzleIndicatorItem::listen() {
    tap_ = std::make_shared<StationaryTouch>(self(), 20);
    tap_->addEventListener(StationaryTouch::TOUCH,
                           [this](display::Event&) { dispatchEventWith(PuzzleIndicator::SELECT, true, index_); });
}

void PuzzleIndicatorItem::onSelected() {
    if (selected_) tw::TweenManager::shared().to(*selected_, 0.5, tw::TweenVars{.to = {{"scaleX", 1}, {"scaleY", 1}}});
}

void PuzzleIndicatorItem::onDeselected() {
    if (selected_) tw::TweenManager::shared().to(*selected_, 0.5, tw::TweenVars{.to = {{"scaleX", 0}, {"scaleY", 0}}});
}

void PuzzleIndicatorItem::dispose() {
    // The recogniser's listener captures this, so it is destroyed first. The highlight's tween is
    // killed while its pointer is still held.
    if (tap_) tap_->destroy();
    tap_.reset();
    if (selected_) tw::TweenManager::shared().killTweensOf(selected_.get());
    normal_.reset(), selected_.reset();
    display::Sprite::dispose();
}

PuzzleIndicator::PuzzleIndicator(int count) {
    setName("dots");
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<PuzzleIndicatorItem>(i);
        item->setScale(0.4f);
        item->setX(static_cast<float>(i) * STEP);
        addChild(item);
        item->listen();
        items_.push_back(item);
    }
}

void PuzzleIndicator::setIndex(int current) {
    // All dots shrink first, so an index outside 0 to count() - 1 leaves none highlighted.
    for (auto& item : items_) item->onDeselected();
    if (current >= 0 && current < count()) items_[static_cast<std::size_t>(current)]->onSelected();
}

void PuzzleIndicator::dispose() {
    items_.clear();
    display::Sprite::dispose();
}

}  // namespace tristate
