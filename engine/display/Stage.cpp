/*
 * Routes one pointer to display objects, runs the clock behind enter-frame events and starts the
 * render walk. handleTouch hit-tests on a press or a free hover and stores the target in touch_;
 * later phases of a press go to that target without a new hit-test. advanceTime rebuilds the
 * listener order only when it is flagged dirty, then dispatches from a snapshot. It also moves
 * elapsed_ forward, which tap timing depends on.
 */
#include "engine/display/Stage.h"

#include <cmath>

namespace engine::display {

DisplayObject* Stage::hitTest(Point p) {
    if (!visible() || !touchable()) return nullptr;
    // Children are asked before the bounds check, so one lying outside the stage area can still be
    // hit.
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(p)) return hit;
    if (p.x < 0 || p.y < 0 || p.x > stageWidth_ || p.y > stageHeight_) return nullptr;
    return this;
}

namespace {
void dispatchTo(const DisplayObjectPtr& target, const Touch& t) {
    if (!target) return;
    TouchEvent ev({t});
    target->dispatchEvent(ev);
}
}  // namespace

void Stage::handlePointerOut() {
    if (touchDown_) return;
    auto old = hoverTarget_.lock();
    hoverTarget_.reset();
    if (!old) return;
    // A copy is changed, so touch_ keeps its own phase and target.
    Touch none = touch_;
    none.phase = TouchPhase::Hover;
    none.target.reset();
    dispatchTo(old, none);
}

void Stage::handleTouch(TouchPhase phase, float x, float y) {
    touch_.previousGlobalX = touch_.globalX;
    touch_.previousGlobalY = touch_.globalY;
    touch_.globalX = x;
    touch_.globalY = y;
    touch_.timestamp = elapsed_;
    touch_.phase = phase;

    if (phase == TouchPhase::Began || (phase == TouchPhase::Hover && !touchDown_)) {
        DisplayObject* hit = hitTest({x, y});
        // An object not owned by a shared_ptr gives null here and receives no event.
        DisplayObjectPtr target = hit ? hit->weak_from_this().lock() : nullptr;
        if (phase == TouchPhase::Began) {
            bool near = std::hypot(x - lastTapX_, y - lastTapY_) <= multiTapDistance;
            // With the default limits, presses on one spot at 1.0, 1.2 and 1.6 seconds count 1, 2
            // and 1, as the last gap exceeds 0.3.
            touch_.tapCount = (elapsed_ - lastTapTime_ <= multiTapTime && near) ? lastTapCount_ + 1 : 1;
            lastTapTime_ = elapsed_, lastTapX_ = x, lastTapY_ = y, lastTapCount_ = touch_.tapCount;
            // A press starts without movement; otherwise the jump from the last known position
            // would look like a drag.
            touch_.previousGlobalX = x, touch_.previousGlobalY = y;
            touchDown_ = true;
            // The object that showed hover feedback learns that the hover ended.
            if (auto old = hoverTarget_.lock(); old && old != target) {
                Touch none = touch_;
                none.target.reset();
                dispatchTo(old, none);
            }
            hoverTarget_.reset();
        } else {
            auto old = hoverTarget_.lock();
            if (old && old != target) {
                Touch none = touch_;
                none.target.reset();
                dispatchTo(old, none);
            }
            hoverTarget_ = target;
        }
        touch_.target = target;
        dispatchTo(target, touch_);
        return;
    }
    if (!touchDown_) return;  // moves and ends without a began touch
    auto target = touch_.target.lock();
    // The flag falls before the dispatch, but the target is reset only after it, so the final
    // event still carries its target.
    if (phase == TouchPhase::Ended) touchDown_ = false;
    dispatchTo(target, touch_);
    if (phase == TouchPhase::Ended) touch_.target.reset();
}

// Queues an object before its children and skips branches whose listener count is zero.
void Stage::collectEnterFrame(DisplayObject* o) {
    if (o->hasListenerOf(eventTypes::kEnterFrame))
        if (auto p = o->weak_from_this(); !p.expired()) enterFrameOrder_.push_back(std::move(p));
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
        for (const auto& child : c->children())
            if (child->enterFrameListenersBelow() > 0) collectEnterFrame(child.get());
}

void Stage::advanceTime(double seconds) {
    elapsed_ += seconds;
    if (enterFrameDirty_) {
        // Cleared before the dispatch, so a change made by a listener sets it again and the next
        // frame rebuilds the order.
        enterFrameDirty_ = false;
        enterFrameOrder_.clear();
        if (enterFrameListenersBelow() > 0) collectEnterFrame(this);
    }
    if (enterFrameOrder_.empty()) return;
    // The frame's targets are fixed before any listener runs: listeners may change the
    // display list and so the order kept for the next frames.
    enterFrameTargets_.clear();
    // The locked pointers keep each target alive through the loop, even if an earlier listener
    // drops the last other reference. Clearing the list afterwards lets them go.
    for (const auto& w : enterFrameOrder_)
        if (auto p = w.lock()) enterFrameTargets_.push_back(std::move(p));
    Event e(events::kEnterFrame, false, seconds);
    for (std::size_t i = 0; i < enterFrameTargets_.size(); ++i) {
        auto& t = enterFrameTargets_[i];
        // Objects removed from the stage by an earlier listener of this frame get no event.
        if (t->isDisposed() || t->stage() != this) continue;
        t->dispatchEvent(e);
    }
    enterFrameTargets_.clear();
}

// Children start from an identity matrix, so of the stage's own properties only its alpha reaches
// them. Those that are hidden, fully transparent or scaled to zero are skipped.
void Stage::render(Painter& painter) {
    Matrix identity;
    for (const auto& c : children())
        if (c->visible() && c->alpha() > 0 && c->scaleX() != 0 && c->scaleY() != 0)
            c->render(painter, identity, alpha(), BlendMode::Normal);
}

}  // namespace engine::display
