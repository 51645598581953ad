/*
 * Keeps the current index and starts the tweens that bring the row in line with it. The public
 * moves clamp the index and pass through move(), which slides the items, swaps the focus and
 * reports the result.
 */
#include "UIControls/menu/SlidingRow.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"

namespace tristate {

namespace tw = engine::tween;

void SlidingRow::setItems(std::vector<engine::display::DisplayObjectPtr> items) {
    items_ = std::move(items);
    current_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setX(static_cast<float>(i) * WIDTH);
        items_[i]->setScale(BLUR_SCALE);
        addChild(items_[i]);
    }
    // One step right and one back start the first tweens: with three items the index goes 0, 1, 0,
    // and a callback already set hears both moves.
    showRight();
    showLeft();
}

void SlidingRow::showRight() { move(std::min(current_ + 1, count() - 1)); }
void SlidingRow::showLeft() { move(std::max(current_ - 1, 0)); }

// An index beyond the ends stops at the nearest item: 9 in a row of three ends at 2. Each step
// calls onMoved.
void SlidingRow::onSelect(int index) {
    while (current_ < index && current_ < count() - 1) showRight();
    while (current_ > index && current_ > 0) showLeft();
}

void SlidingRow::move(int next) {
    // Must precede the store: in an empty row showRight() passes -1.
    if (items_.empty()) return;
    const int was = current_;
    current_ = next;
    for (int i = 0; i < count(); ++i)
        tw::TweenManager::shared().to(
            *items_[static_cast<std::size_t>(i)], MOVE_TIME,
            tw::TweenVars{.to = {{"x", static_cast<double>(i - current_) * static_cast<double>(WIDTH)}}});
    // Blur comes before focus, so when both are the same item the request for full scale is the
    // last.
    focus(was, false);
    focus(current_, true);
    if (onMoved) onMoved(current_);
}

void SlidingRow::focus(int i, bool on) {
    if (i < 0 || i >= count()) return;
    const double s = on ? FOCUS_SCALE : BLUR_SCALE;
    tw::TweenManager::shared().to(*items_[static_cast<std::size_t>(i)], MOVE_TIME,
                                  tw::TweenVars{.to = {{"scaleX", s}, {"scaleY", s}}});
}

void SlidingRow::dispose() {
    // Tweens are ended while items_ still holds their targets.
    for (auto& item : items_) tw::TweenManager::shared().killTweensOf(item.get());
    items_.clear();
    onMoved = nullptr;
    engine::display::Sprite::dispose();
}

}  // namespace tristate
