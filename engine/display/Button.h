#pragma once
// A push button: up, down, over and disabled textures, an optional label in a
// bitmap font and an overlay container; its contents shrink while pressed.
// Raises "triggered" (bubbling) when a touch that began on it ends on it, unless
// the press turned into a drag on the way (see setCancelsOnDrag).
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"

namespace engine::display {

struct Touch;

enum class ButtonState { Up, Down, Over, Disabled };

class Button : public DisplayObjectContainer {
public:
    explicit Button(TexturePtr upState, std::string text = "", TexturePtr downState = nullptr, TexturePtr overState = nullptr,
                    TexturePtr disabledState = nullptr);

    ButtonState state() const { return state_; }
    void setState(ButtonState s);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    // Swaps a state's texture at run time (the shown one changes at once).
    void setUpState(TexturePtr t);
    void setDownState(TexturePtr t) { down_ = std::move(t), refresh(); }
    void setOverState(TexturePtr t) { over_ = std::move(t), refresh(); }
    void setDisabledState(TexturePtr t) { disabled_ = std::move(t), refresh(); }
    const TexturePtr& upState() const { return up_; }

    float scaleWhenDown() const { return scaleWhenDown_; }
    void setScaleWhenDown(float s) { scaleWhenDown_ = s, refresh(); }
    float scaleWhenOver() const { return scaleWhenOver_; }
    void setScaleWhenOver(float s) { scaleWhenOver_ = s, refresh(); }
    float alphaWhenDown() const { return alphaWhenDown_; }
    void setAlphaWhenDown(float a) { alphaWhenDown_ = a, refresh(); }
    float alphaWhenDisabled() const { return alphaWhenDisabled_; }
    void setAlphaWhenDisabled(float a) { alphaWhenDisabled_ = a, refresh(); }

    const std::string& text() const;
    void setText(const std::string& t);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(std::uint32_t rgb);
    // The label (created on first use); it fills the button unless resized.
    TextField& textField();
    // Pictures that scale with the press, drawn above the face and label.
    DisplayObjectContainer& overlay();

    // A touch may wander this far outside the button and still trigger it.
    static constexpr float kMaxDragDistance = 50;
    // A press whose touch travels further than kMaxDragDistance from where it began is a
    // drag (of a scrolling view beneath, say): it lets go of the button, which stays up
    // until the next press. On by default; controls that are held and slid over turn it off.
    bool cancelsOnDrag() const { return cancelsOnDrag_; }
    void setCancelsOnDrag(bool c) { cancelsOnDrag_ = c; }

private:
    void onTouch(Event& e);
    bool isDrag(const Touch& t) const;
    void refresh();
    TexturePtr up_, down_, over_, disabled_;
    std::shared_ptr<Image> body_;
    std::shared_ptr<DisplayObjectContainer> contents_;
    std::shared_ptr<TextField> label_;
    std::shared_ptr<DisplayObjectContainer> overlay_;
    ButtonState state_ = ButtonState::Up;
    bool enabled_ = true;
    bool cancelsOnDrag_ = true;
    bool dragged_ = false;  // the current press became a drag
    float pressX_ = 0, pressY_ = 0;
    float scaleWhenDown_, scaleWhenOver_ = 1, alphaWhenDown_ = 1, alphaWhenDisabled_;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace engine::display
