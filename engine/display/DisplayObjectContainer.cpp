/*
 * Keeps an ordered list of children and carries tree changes, drawing, hit-testing and broadcasts
 * through it. Attaching links the child and adds its enter-frame count to the ancestors before the
 * events go out; detaching sends the events first, while the child is still linked, and then
 * undoes both. Listeners run inside these calls and may change the tree, so later steps check the
 * state again or walk a copy of the list. Children are held by shared pointers, the parent by a
 * plain one.
 */
#include "engine/display/DisplayObjectContainer.h"

#include <algorithm>

#include "engine/display/Stage.h"

namespace engine::display {

namespace {
// Whether the object or any of its descendants listens to the type.
bool heardBelow(const DisplayObject& o, EventTypeId type) {
    if (o.hasListenerOf(type)) return true;
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& child : c->children())
            if (heardBelow(*child, type)) return true;
    return false;
}

// One Event serves the whole branch. dispatchEvent resets its target and stop flags for each
// object, so a listener that stops it does not silence the others.
void broadcastTo(const DisplayObjectPtr& o, Event& e) {
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get())) {
        c->broadcastEvent(e);
    } else {
        o->dispatchEvent(e);
    }
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // A child may outlive its container when others hold it, and would be left with a dangling
    // parent pointer. No events are sent here.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) { return addChildAt(std::move(child), numChildren()); }

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child || child.get() == this) return child;
    // A container cannot become its own descendant.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get()); asContainer && asContainer->contains(this))
        return child;
    if (child->parent_ == this) {
        // A move within the same parent sends no added or removed events. addChild passes
        // numChildren(), one past the last slot, hence the min.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // Runs the removal listeners, which may also change this container, so the index is clamped
    // only afterwards.
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // The child's existing count is added before listeners run; those they add later report
    // themselves through the new parent link.
    if (child->enterFrameBelow_ != 0) addEnterFrameListeners(child->enterFrameBelow_);
    notifyAdded(child);
    return child;
}

void DisplayObjectContainer::notifyAdded(const DisplayObjectPtr& child) {
    child->dispatchEventWith(events::kAdded, true);
    // A listener of "added" may have taken the child away again, so the parent is checked once
    // more. heardBelow saves building and broadcasting an event that nobody would receive.
    if (stage() && child->parent_ == this && heardBelow(*child, eventTypes::kAddedToStage)) {
        Event e(events::kAddedToStage);
        broadcastTo(child, e);
    }
}

void DisplayObjectContainer::notifyRemoved(const DisplayObjectPtr& child) {
    child->dispatchEventWith(events::kRemoved, true);
    if (stage() && heardBelow(*child, eventTypes::kRemovedFromStage)) {
        Event e(events::kRemovedFromStage);
        broadcastTo(child, e);
    }
}

void DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    int i = childIndex(child);
    if (i >= 0) removeChildAt(i, dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive through the listeners and the erase, even if the container
    // held the last reference.
    DisplayObjectPtr child = children_[static_cast<std::size_t>(index)];
    notifyRemoved(child);
    // A listener may have moved the child already.
    const auto at = static_cast<std::size_t>(index);
    // The old slot is tried first, and the list is searched only if a listener shifted it.
    int now = at < children_.size() && children_[at] == child ? index : childIndex(child.get());
    if (now >= 0) children_.erase(children_.begin() + now);
    // If a listener already removed the child or gave it to another parent, its count was taken
    // off then and the new link must stay.
    if (child->parent_ == this) {
        if (child->enterFrameBelow_ != 0) addEnterFrameListeners(-child->enterFrameBelow_);
        child->parent_ = nullptr;
    }
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (begin < 0) begin = 0;
    // An empty container gets end -1, so the loop below does not run.
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Listeners may remove further children: the index is clamped before each step.
    for (int i = end; i >= begin; --i) removeChildAt(std::min(i, numChildren() - 1), dispose);
}

DisplayObjectPtr DisplayObjectContainer::childAt(int index) const {
    // Negative indices count from the top: -1 is the last child.
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::childByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::childIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int old = childIndex(child);
    if (old < 0) return;
    // The index is the final position, after the child has been taken out: moving A to 2 in A, B,
    // C leaves B, C and then inserts A at the end.
    index = std::clamp(index, 0, numChildren() - 1);
    if (old == index) return;
    DisplayObjectPtr keep = children_[static_cast<std::size_t>(old)];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, keep);
    if (keep->enterFrameBelow_ != 0) enterFrameOrderMoved();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = childIndex(a), ib = childIndex(b);
    if (ia < 0 || ib < 0) return;
    std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
    if (a->enterFrameBelow_ != 0 || b->enterFrameBelow_ != 0) enterFrameOrderMoved();
}

// Only the order changed, not the counts, and addEnterFrameListeners ignores a delta of 0, so the
// root is told directly.
void DisplayObjectContainer::enterFrameOrderMoved() { const_cast<DisplayObject*>(root())->enterFrameOrderChanged(); }

// Walks up from the object, so the cost is its depth and not the size of this tree. Null gives
// false.
bool DisplayObjectContainer::contains(const DisplayObject* o) const {
    for (; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rect DisplayObjectContainer::bounds(const DisplayObject* target) const {
    // An empty container still has a place: a rectangle of zero size at its origin, mapped into
    // the target's space.
    if (children_.empty()) {
        Point p = transformationMatrixTo(target).apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    BoundsBuilder b;
    for (const auto& c : children_) b.addRect(c->bounds(target));
    return b.rect();
}

DisplayObject* DisplayObjectContainer::hitTest(Point p) {
    if (!visible() || !touchable()) return nullptr;
    // Runs from the last child down, since the last is drawn on top and must win. The point is
    // taken into each child's space by the inverse of its matrix. The container itself is not
    // returned, so a miss on all children lets objects behind it be hit.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Point local = (*it)->transformationMatrix().inverted().apply(p.x, p.y);
        if (DisplayObject* hit = (*it)->hitTest(local)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::dispose() {
    // Children are disposed but stay attached, as they are when a parent goes away.
    auto copy = children_;
    // The copy keeps the loop valid and the children alive if disposing one changes the list.
    for (auto& c : copy) c->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend) {
    Matrix m = Matrix::concat(transformationMatrix(), parentMatrix);
    // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    float a = parentAlpha * alpha();
    BlendMode blend = resolveBlend(blendMode(), parentBlend);
    // The parent tests these for each child, so render() does not check the object's own
    // visibility, alpha or scale.
    for (const auto& c : children_)
        if (c->visible() && c->alpha() > 0 && c->scaleX() != 0 && c->scaleY() != 0) c->render(painter, m, a, blend);
}

void DisplayObjectContainer::broadcastEvent(Event& e) {
    dispatchEvent(e);
    // Copied after this object's own listeners ran, so children they added are included. A child
    // removed during the loop still gets the event.
    auto copy = children_;
    for (auto& c : copy) broadcastTo(c, e);
}

}  // namespace engine::display
