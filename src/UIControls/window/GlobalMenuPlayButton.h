#pragma once
// The animated play button: a fully transparent face of the size of the region
// "play_body" (atlas "Panels"), which gives the button its size and tap area, with
// the looping skeleton "GlobalPlayBtn" centred on it in the button's overlay. Its
// users centre its pivot, scale it and listen for "triggered".
#include <memory>

#include "UIControls/window/WindowArt.h"
#include "engine/display/Button.h"

namespace tristate {

class GlobalMenuPlayButton : public engine::display::Button {
public:
    GlobalMenuPlayButton();
    void dispose() override;
    HeldSkeletonDisplay* skeleton() const { return skeleton_.get(); }

private:
    static engine::display::TexturePtr face();
    WindowArt::SkeletonPtr skeleton_;
};

}  // namespace tristate
