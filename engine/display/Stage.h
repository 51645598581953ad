#pragma once
// The root of the display list: its logical size, per-frame enter-frame events
// and the single-touch entry point that the runtime calls.
#include <cstdint>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/TouchEvent.h"

namespace engine::display {

class Stage : public DisplayObjectContainer {
public:
    Stage(float width, float height) : stageWidth_(width), stageHeight_(height) {}

    float stageWidth() const { return stageWidth_; }
    float stageHeight() const { return stageHeight_; }
    void setStageSize(float w, float h) { stageWidth_ = w, stageHeight_ = h; }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb; }

    // One touch in stage coordinates. Began hit-tests and captures the target
    // until Ended; Hover hit-tests on each call. Tap counts grow for began touches
    // that follow an earlier one within multiTapTime seconds and multiTapDistance.
    void handleTouch(TouchPhase phase, float x, float y);
    // The pointer left the stage: the object under a hovering pointer learns
    // that the hover ended (a touch without target); a press keeps its target.
    void handlePointerOut();
    double multiTapTime = 0.3;
    float multiTapDistance = 25;

    // Advances the stage's clock and raises "enterFrame" (data: the passed seconds
    // as double) on every object on the stage that listens for it, in display order
    // (parents before children, children bottom to top). The objects are those that
    // listened when the frame began; one removed from the stage or disposed by an
    // earlier listener of the frame gets no event.
    void advanceTime(double seconds);
    double elapsed() const { return elapsed_; }

    // The stage draws its children in stage space.
    void render(Painter& painter);
    using DisplayObjectContainer::render;

    // The stage's hit-test covers its whole area, even where no child is.
    DisplayObject* hitTest(Point p) override;

protected:
    void enterFrameOrderChanged() override { enterFrameDirty_ = true; }

private:
    // The listening objects in display order, found again only after a listener was added
    // or removed or a branch holding one was added, removed or moved.
    void collectEnterFrame(DisplayObject* o);
    float stageWidth_, stageHeight_;
    std::uint32_t color_ = 0;
    double elapsed_ = 0;
    Touch touch_;
    bool touchDown_ = false;
    std::weak_ptr<DisplayObject> hoverTarget_;
    double lastTapTime_ = -1e9;
    float lastTapX_ = 0, lastTapY_ = 0;
    int lastTapCount_ = 0;
    std::vector<std::weak_ptr<DisplayObject>> enterFrameOrder_;
    bool enterFrameDirty_ = true;
    std::vector<DisplayObjectPtr> enterFrameTargets_;
};

}  // namespace engine::display
