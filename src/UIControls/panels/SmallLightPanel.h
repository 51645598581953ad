#pragma once
// The top panel's firefly counter: "rescued/maximum" beside a firefly picture,
// following the mode manager's "changeSmallLightCount".
#include <memory>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventDispatcher.h"

namespace engine::display {
class Image;
class TextField;
}  // namespace engine::display

namespace tristate {

class GameModeManager;

class SmallLightPanel : public engine::display::Sprite {
public:
    SmallLightPanel();
    ~SmallLightPanel() override;
    engine::display::TextField* countText() const { return text_.get(); }
    void dispose() override;

private:
    void update();
    std::shared_ptr<engine::display::TextField> text_;
    std::shared_ptr<engine::display::Image> firefly_;
    std::weak_ptr<GameModeManager> modes_;
    engine::display::ListenerId listener_ = 0;
};

}  // namespace tristate
