#pragma once
// The one bar of buttons under the win, lose and pause windows: the art "panel_2"
// (its pivot at its bottom centre) and the buttons its kind needs, each centred on the
// art's top edge, scaled by the UI scale and hidden until a window lays it out. It
// starts hidden; the level places it (Game::initBottomPanel) and its window fades it in
// and out. One at a time: a second construction throws "BottomPanel is init".
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class BottomPanel : public engine::display::Sprite {
public:
    explicit BottomPanel(std::string type);
    ~BottomPanel() override;
    static BottomPanel* inst() { return inst_; }
    const std::string& type() const { return type_; }
    void dispose() override;
    static void resetStatics() { inst_ = nullptr; }

    engine::display::ButtonPtr starButton, homeButton, replayButton, nextButton, playButton;
    engine::display::Image* bgImg() const { return bgImg_.get(); }

private:
    inline static BottomPanel* inst_ = nullptr;
    std::string type_;
    engine::display::ImagePtr bgImg_;
};

}  // namespace tristate
