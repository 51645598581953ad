#pragma once
// The arrow pad of the "buttons1" and "buttons" schemes: an invisible quad of the
// two arrows' size beneath them takes the one finger and routes it to whichever
// arrow lies under it, so sliding across the pad switches direction without
// lifting the finger. The left half includes the middle line; a locked half leaves
// both arrows as they are; leaving the pad or lifting the finger releases both.
#include <memory>

#include "UIControls/joystick/JoystickButton.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class JoystickBg : public engine::display::DisplayObjectContainer {
public:
    static constexpr float OFFSET_BUTTON = 10;
    static constexpr float OFFSET_X = 0;
    static constexpr float OFFSET_Y = 0;

    // Set by the owner before init(); children of the pad.
    JoystickButtonPtr leftButton, rightButton;

    // Sizes the pad from the arrows and puts the touch quad beneath them.
    void init();
    float padWidth() const { return _width; }
    float padHeight() const { return _height; }
    bool isDown() const { return _isDown; }
    // Routes one touch of the pad (stage coordinates); also called by the quad's touches.
    void onTouch(engine::display::Event& e);

    void dispose() override;

private:
    void route(float globalX, float globalY);
    void release();

    float _width = 0, _height = 0;
    engine::display::QuadPtr _quad;
    bool _isDown = false;
};

}  // namespace tristate
