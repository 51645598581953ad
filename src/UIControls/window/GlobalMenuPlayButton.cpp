/*
 * Lays a looping skeleton over a see-through button face; the face alone sets size and taps, so
 * the button also works when no skeleton is found.
 */
#include "UIControls/window/GlobalMenuPlayButton.h"

#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;

display::TexturePtr GlobalMenuPlayButton::face() {
    const auto body = WindowArt::texture("play_body", WindowArt::PANELS);
    return display::Texture::fromColor(body->width(), body->height(), 0x00000000);
}

GlobalMenuPlayButton::GlobalMenuPlayButton() : Button(face()) {
    setName("GlobalMenuPlayButton");
    skeleton_ = WindowArt::skeleton("GlobalPlayBtn", WindowArt::PANELS, "");
    if (!skeleton_) return;
    skeleton_->setVisible(true);
    skeleton_->setTouchable(false);
    skeleton_->state().setAnimation(0, "animation", true);
    // A step of zero time applies the animation's first pose before any frame has run.
    skeleton_->advanceTime(0);
    const auto& up = upState();
    skeleton_->setPosition(up->width() * 0.5f, up->height() * 0.5f);
    overlay().addChild(skeleton_);
}

void GlobalMenuPlayButton::dispose() {
    if (isDisposed()) return;
    // Goes first, while the overlay holding the skeleton still exists.
    WindowArt::removeSkeleton(skeleton_);
    Button::dispose();
}

}  // namespace tristate
