#pragma once
// One page of the puzzle gallery: the picture, the glowing frame over it and,
// once the picture is assembled, the play button that opens its fact page.
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class PuzzleView;

class PuzzlePageView : public engine::display::Sprite {
public:
    static constexpr float WIDTH = 793;

    explicit PuzzlePageView(std::string pictureID);
    const std::string& pictureID() const { return pictureID_; }
    PuzzleView* view() const { return view_.get(); }
    // Null unless the picture is assembled.
    engine::display::Button* playButton() const { return play_.get(); }
    void onPlay();
    void dispose() override;

private:
    std::string pictureID_;
    std::shared_ptr<PuzzleView> view_;
    engine::display::ButtonPtr play_;
};

}  // namespace tristate
