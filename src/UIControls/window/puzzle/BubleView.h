#pragma once
// The puzzle bubble of the win window, beside the star bubble: the skeleton
// "WindowWinBuble", a tappable puzzle piece (the window opens the gallery from it),
// and either a tick (every piece of the level is won) or the count of won pieces
// against the level's total ("2/3"). The count or tick shows 2.5 s after
// setPuzzleCount, the piece 2 s after showComplete; the skeleton rests on the last
// frame of "appear". Pending calls are cancelled by dispose().
#include <memory>

#include "UIControls/window/WindowArt.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/runtime/Subscription.h"

namespace tristate {

class BubleView : public engine::display::Sprite {
public:
    BubleView();
    ~BubleView() override;

    // True when every piece of the level is won (the tick shows, else the count).
    bool setPuzzleCount(int collectedCountFromLevel, int countFromLevel);
    // The entrance: "appear" once, the piece button 2 s later.
    void showComplete();
    // Takes the skeleton off the framework's clock.
    void stop();
    void dispose() override;

    const engine::display::ButtonPtr& puzzlePart() const { return puzzlePart_; }
    engine::display::TextField* text() const { return text_.get(); }
    engine::display::Image* tick() const { return tick_.get(); }
    HeldSkeletonDisplay* skeleton() const { return skeletonBuble_.get(); }

private:
    void later(engine::runtime::Subscription& slot, double seconds, void (BubleView::*step)());
    void showTick();
    void showText();
    void showPart();

    WindowArt::SkeletonPtr skeletonBuble_;
    engine::display::ButtonPtr puzzlePart_;
    engine::display::TextFieldPtr text_;
    engine::display::ImagePtr tick_;
    engine::runtime::Subscription countCall_, partCall_;  // dropped in dispose: a disposed bubble is never called
};

}  // namespace tristate
