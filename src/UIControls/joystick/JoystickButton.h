#pragma once
// One on-screen control of the button schemes: an arrow, the jump or the
// to-water button. It reports presses and releases as "stateChange" with
// {type, state}, either from its own touches (after initTouch) or set from
// outside by the arrow pad (doTouch). The tutorial can lock it (half opacity,
// no touches) and give it a tapping-finger hint; how idle and pressed buttons
// are drawn follows Options::buttonJoystickID.
//
// Visibility is counted: visible = false subtracts one, true adds one, and the
// button shows exactly while the count is 1 (it starts at 1).
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace engine::skeletondisplay {
class SkeletonDisplay;
}

namespace tristate {

class JoystickButton : public engine::display::Button {
public:
    static constexpr const char* LEFT_TYPE = "leftType";
    static constexpr const char* RIGHT_TYPE = "rightType";
    static constexpr const char* JUMP_TYPE = "jumpType";
    static constexpr const char* TO_WATER_TYPE = "toWaterType";
    static constexpr const char* STATE_CHANGE = "stateChange";

    // The data of "stateChange".
    struct Change {
        std::string type;
        std::string state;
    };

    JoystickButton(std::string typeButton, engine::display::TexturePtr upState, std::string text = "",
                   engine::display::TexturePtr downState = nullptr, engine::display::TexturePtr overState = nullptr,
                   engine::display::TexturePtr disabledState = nullptr);
    ~JoystickButton() override;

    // The button takes its own touches from now on.
    void initTouch();
    // Sets the button from outside; raises "stateChange" only when the state changes.
    void doTouch(const std::string& state);
    void lock();
    void unlock();
    void showFinger();
    void disposeFinger();
    void updateVisual();

    bool countedVisible() const { return _visible == 1; }
    void setCountedVisible(bool value);
    int visibleCount() const { return _visible; }

    const std::string& stateButton() const { return _stateButton; }
    bool isLock() const { return _lock; }
    bool isShowFinger() const { return _isShowFinger; }
    engine::skeletondisplay::SkeletonDisplay* finger() const { return _fingerAnim.get(); }
    // The picture's opacity (the first child holds picture and label).
    float pictureAlpha() const;

    std::string type;

    void dispose() override;

private:
    void onOwnTouch(engine::display::Event& e);
    void centrePivot();
    static const char* stateName(engine::display::ButtonState s);

    std::shared_ptr<engine::display::DisplayObjectContainer> _fingerContainer;
    std::shared_ptr<engine::skeletondisplay::SkeletonDisplay> _fingerAnim;
    int _visible = 1;
    bool _lock = false;
    bool _isShowFinger = false;
    bool _isDown = false;
    std::string _stateButton = "up";
    bool _isInitTouch = false;
    bool _fingerHeld = false;
    EventCallback _onPause, _onResume;
    Subscription _pauseSub, _ownTouch;
    bool _disposed = false;
};

using JoystickButtonPtr = std::shared_ptr<JoystickButton>;

}  // namespace tristate
