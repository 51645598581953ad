/*
 * Touches drive a small state machine, and each state picks the texture, scale and alpha to show.
 * The face, label and overlay share one inner container, so refresh can shrink and fade them
 * together without touching the button's own transform. State changes go through setState, which
 * redraws at once.
 */
#include "engine/display/Button.h"

#include <cmath>

#include "engine/display/TouchEvent.h"

namespace engine::display {

// The scale and alpha defaults read the members down_ and disabled_, since the parameters have
// been moved from by then; those members must stay declared first. Without a down texture a press
// shows as 0.9 scale, and without a disabled one alpha drops to 0.5.
Button::Button(TexturePtr upState, std::string text, TexturePtr downState, TexturePtr overState, TexturePtr disabledState)
    : up_(std::move(upState)),
      down_(std::move(downState)),
      over_(std::move(overState)),
      disabled_(std::move(disabledState)),
      scaleWhenDown_(down_ ? 1.f : 0.9f),
      alphaWhenDisabled_(disabled_ ? 1.f : 0.5f) {
    body_ = std::make_shared<Image>(up_);
    contents_ = std::make_shared<DisplayObjectContainer>();
    contents_->addChild(body_);
    addChild(contents_);
    if (!text.empty()) setText(text);
    addEventListener(events::kTouch, [this](Event& e) { onTouch(e); });
}

const std::string& Button::text() const {
    // Asking for the text must not create a label, so a shared empty string backs the returned
    // reference.
    static const std::string empty;
    return label_ ? label_->text() : empty;
}

TextField& Button::textField() {
    if (!label_) {
        label_ = std::make_shared<TextField>(body_->width(), body_->height(), "");
        label_->setTouchable(false);
        // Above the face, below the overlay.
        contents_->addChildAt(label_, contents_->childIndex(body_.get()) + 1);
    }
    return *label_;
}

void Button::setText(const std::string& t) { textField().setText(t); }
void Button::setFontName(const std::string& n) { textField().setFontName(n); }
void Button::setFontSize(float s) { textField().setFontSize(s); }
void Button::setFontColor(std::uint32_t c) { textField().setColor(c); }

DisplayObjectContainer& Button::overlay() {
    if (!overlay_) {
        overlay_ = std::make_shared<DisplayObjectContainer>();
        contents_->addChild(overlay_);
    }
    return *overlay_;
}

void Button::setUpState(TexturePtr t) {
    up_ = std::move(t);
    refresh();
}

void Button::setEnabled(bool e) {
    // Enabling an already enabled button must not reset a press in progress.
    if (enabled_ == e) return;
    enabled_ = e;
    setState(e ? ButtonState::Up : ButtonState::Disabled);
}

void Button::setState(ButtonState s) {
    state_ = s;
    refresh();
}

void Button::refresh() {
    TexturePtr tex = up_;
    float scale = 1, alpha = 1;
    switch (state_) {
        case ButtonState::Up: break;
        case ButtonState::Down:
            if (down_) tex = down_;
            scale = scaleWhenDown_;
            alpha = alphaWhenDown_;
            break;
        case ButtonState::Over:
            if (over_) tex = over_;
            scale = scaleWhenOver_;
            break;
        case ButtonState::Disabled:
            if (disabled_) tex = disabled_;
            alpha = alphaWhenDisabled_;
            break;
    }
    body_->setTexture(tex, true);
    // Shrink around the face's centre.
    float w = body_->width(), h = body_->height();
    contents_->setScale(scale);
    // Half the lost size goes on each side: at scale 0.9 a 100 x 40 face moves by 5 and 2. The
    // face is measured after the texture swap.
    contents_->setPosition((1 - scale) / 2 * w, (1 - scale) / 2 * h);
    contents_->setAlpha(alpha);
}

bool Button::isDrag(const Touch& t) const {
    // Straight-line distance, with the limit itself still allowed: a move of 30 by 40 is exactly
    // 50 and no drag.
    return cancelsOnDrag_ && std::hypot(t.globalX - pressX_, t.globalY - pressY_) > kMaxDragDistance;
}

void Button::onTouch(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    if (!te || !enabled_) return;
    const Touch* t = te->getTouch(*this);
    if (!t) {
        setState(ButtonState::Up);  // the hover left
        return;
    }
    switch (t->phase) {
        case TouchPhase::Hover:
            if (state_ != ButtonState::Down) setState(ButtonState::Over);
            break;
        case TouchPhase::Began:
            dragged_ = false;
            pressX_ = t->globalX, pressY_ = t->globalY;
            if (state_ != ButtonState::Down) setState(ButtonState::Down);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A drag lasts until the touch ends or a new one begins, so returning to the button
            // cannot press it again.
            if (dragged_) break;
            if (isDrag(*t)) {
                dragged_ = true;
                if (state_ == ButtonState::Down) setState(ButtonState::Up);
                break;
            }
            // Sliding out releases the button and sliding back presses it again, with 50 units of
            // slack: a face spanning x 100 to 200 holds from 50 to 250.
            if (state_ == ButtonState::Down || state_ == ButtonState::Up) {
                Rect b = bounds(nullptr);
                bool inside = t->globalX >= b.x - kMaxDragDistance && t->globalY >= b.y - kMaxDragDistance &&
                              t->globalX <= b.right() + kMaxDragDistance && t->globalY <= b.bottom() + kMaxDragDistance;
                if (state_ == ButtonState::Down && !inside) setState(ButtonState::Up);
                else if (state_ == ButtonState::Up && inside) setState(ButtonState::Down);
            }
            break;
        case TouchPhase::Ended: {
            // A release far from the press is a drag even when no move was reported.
            const bool drag = dragged_ || isDrag(*t);
            dragged_ = false;
            // A touch released while the button is up triggers nothing. Up is set before the event
            // goes out, so a listener that disables the button is not overridden afterwards.
            if (state_ == ButtonState::Down) {
                setState(ButtonState::Up);
                if (!drag) dispatchEventWith(events::kTriggered, true);
            }
            break;
        }
    }
}

}  // namespace engine::display
