#pragma once
// The top panel's puzzle-piece counter: "won/offered" of the current level beside
// a piece picture, following the puzzle manager's "update".
#include <memory>

#include "engine/display/DisplayObjectContainer.h"
#include "events/EventCallback.h"

namespace engine::display {
class Image;
class TextField;
}  // namespace engine::display

namespace tristate {

class PuzzleManager;

class PuzzlePanel : public engine::display::Sprite {
public:
    PuzzlePanel();
    ~PuzzlePanel() override;
    engine::display::TextField* countText() const { return text_.get(); }
    void dispose() override;

private:
    void update();
    std::shared_ptr<engine::display::Image> piece_;
    std::shared_ptr<engine::display::TextField> text_;
    std::weak_ptr<PuzzleManager> manager_;
    EventCallback onUpdate_;
};

}  // namespace tristate
