#pragma once
// The gallery's row of page dots, 55 units apart at scale 0.4: the normal dot
// with the selected one over it, grown on the current page and shrunk on the
// others over 0.5 s. A tap on a dot (released within 20 px of its press) raises
// "select" (bubbling) with the dot's index.
#include <memory>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class StationaryTouch;

class PuzzleIndicatorItem : public engine::display::Sprite {
public:
    explicit PuzzleIndicatorItem(int index);
    ~PuzzleIndicatorItem() override;
    // Second phase: the tap recogniser needs the shared pointer.
    void listen();
    int index() const { return index_; }
    engine::display::DisplayObject* selected() const { return selected_.get(); }
    void onSelected();
    void onDeselected();
    void dispose() override;

private:
    int index_;
    std::shared_ptr<engine::display::DisplayObject> normal_, selected_;
    std::shared_ptr<StationaryTouch> tap_;
};

class PuzzleIndicator : public engine::display::Sprite {
public:
    static constexpr const char* SELECT = "select";
    static constexpr float STEP = 55;

    explicit PuzzleIndicator(int count);
    void setIndex(int current);
    int count() const { return static_cast<int>(items_.size()); }
    PuzzleIndicatorItem* item(int i) const { return items_[static_cast<std::size_t>(i)].get(); }
    void dispose() override;

private:
    std::vector<std::shared_ptr<PuzzleIndicatorItem>> items_;
};

}  // namespace tristate
