#pragma once
// The sliding row of the puzzle gallery's pages and the cross-promotion banners:
// item i stands at x = (i - current) x 793, the current item at scale 1 and the
// others at 0.8; a move slides every item and changes the focus over 0.5 s. The
// ends hold: a move past the first or last item leaves the row where it is
// (the current item loses and regains its focus). An empty row does nothing.
#include <functional>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class SlidingRow : public engine::display::Sprite {
public:
    static constexpr float WIDTH = 793;
    static constexpr float FOCUS_SCALE = 1, BLUR_SCALE = 0.8f;
    static constexpr double MOVE_TIME = 0.5;

    // Adds the items (created out of focus), then shows the first one.
    void setItems(std::vector<engine::display::DisplayObjectPtr> items);
    void showRight();
    void showLeft();
    // Moves page by page towards index.
    void onSelect(int index);
    int currentIndex() const { return current_; }
    int count() const { return static_cast<int>(items_.size()); }
    engine::display::DisplayObject* item(int i) const { return items_[static_cast<std::size_t>(i)].get(); }
    // Called with the new current index after every move.
    std::function<void(int)> onMoved;
    void dispose() override;

private:
    void move(int next);
    void focus(int i, bool on);
    std::vector<engine::display::DisplayObjectPtr> items_;
    int current_ = 0;
};

}  // namespace tristate
