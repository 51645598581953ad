#pragma once
// A display object with ordered children (the last child is drawn on top).
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine::display {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adds on top (or moves to the top when already a child). Returns the child.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    // Adds at an index (clamped to 0..numChildren).
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    void removeChild(DisplayObject* child, bool dispose = false);
    void removeChild(const DisplayObjectPtr& child, bool dispose = false) { removeChild(child.get(), dispose); }
    DisplayObjectPtr removeChildAt(int index, bool dispose = false);
    // Removes children [begin, end] (end -1: to the last), the last first, so the
    // container is whole between removals and the cost is linear.
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObjectPtr childAt(int index) const;
    DisplayObjectPtr childByName(std::string_view name) const;
    // -1 when not a child.
    int childIndex(const DisplayObject* child) const;
    // Moves a child to an index (0 = bottom, numChildren - 1 = top).
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    // True for this object itself and every descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    Rect bounds(const DisplayObject* target) const override;
    DisplayObject* hitTest(Point local) override;
    void dispose() override;
    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) override;

    // Dispatches an event (without bubbling) to this object and every descendant.
    void broadcastEvent(Event& event);

private:
    void notifyAdded(const DisplayObjectPtr& child);
    void notifyRemoved(const DisplayObjectPtr& child);
    // A branch holding enter-frame listeners moved among its siblings.
    void enterFrameOrderMoved();
    std::vector<DisplayObjectPtr> children_;
};

using Sprite = DisplayObjectContainer;
using SpritePtr = std::shared_ptr<DisplayObjectContainer>;

inline SpritePtr makeSprite() { return std::make_shared<Sprite>(); }

}  // namespace engine::display
