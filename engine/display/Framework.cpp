/*
 * Ties one stage and one clock together for the runtime to drive. Window touches are rescaled into
 * stage units, and frame time goes first to the juggler and then to the stage. Time is dropped
 * unless the framework is started, while touches and context changes pass either way.
 */
#include "engine/display/Framework.h"

namespace engine::display {
namespace {
Framework* g_current = nullptr;
}

Framework::Framework(RootFactory rootClass, float w, float h)
    : rootClass_(std::move(rootClass)),
      stage_(std::make_shared<Stage>(w, h)),
      juggler_(std::make_shared<Juggler>()),
      viewPort_{0, 0, w, h} {
    g_current = this;
}

Framework::~Framework() {
    // A newer instance may hold the slot by now, so an older one must not clear it.
    if (g_current == this) g_current = nullptr;
}

Framework* Framework::current() { return g_current; }

void Framework::createRoot() {
    if (root_) return;
    root_ = rootClass_ ? rootClass_() : std::make_shared<Sprite>();
    if (!root_) root_ = std::make_shared<Sprite>();
    stage_->addChildAt(root_, 0);
    dispatchEventWith(events::kRootCreated, false, root_);
}

void Framework::advanceTime(double seconds) {
    if (!started_) return;
    juggler_->advanceTime(seconds);
    stage_->advanceTime(seconds);
}

void Framework::handleWindowTouch(TouchPhase phase, float wx, float wy) {
    // With a stage 400 wide in a view port 800 wide at x 100, sx is 0.5 and a touch at 500 lands
    // at 200. An empty view port uses scale 1, which avoids a division by zero.
    float sx = viewPort_.width > 0 ? stage_->stageWidth() / viewPort_.width : 1;
    float sy = viewPort_.height > 0 ? stage_->stageHeight() / viewPort_.height : 1;
    stage_->handleTouch(phase, (wx - viewPort_.x) * sx, (wy - viewPort_.y) * sy);
}

void Framework::contextRestored() {
    ++generation_;
    contextValid_ = true;
    dispatchEventWith(events::kContext3DCreate);
}

const char* Framework::platform() {
#if defined(_WIN32)
    return "WIN";
#elif defined(__APPLE__)
    return "MAC";
#else
    return "LNX";
#endif
}

}  // namespace engine::display
