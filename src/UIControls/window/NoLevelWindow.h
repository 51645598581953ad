#pragma once
// A notice over the level map that a level is not built yet, with a close button:
// a black dim, no close on a background tap. After the background fade the picture,
// the close button and the text fade in over 0.5 s, and only then does the close
// button answer; closing fades the window out over 0.3 s and removes it from its
// slot (Options::noLevelWindow), as the map's disposal also does.
#include "UIControls/window/BaseWindow.h"
#include "engine/display/TextField.h"

namespace tristate {

class NoLevelWindow : public BaseWindow {
public:
    NoLevelWindow() : BaseWindow("NoLevelWindow") {}
    ~NoLevelWindow() override;
    void dispose() override;

    // The close action (the close button's handler, after its click sound).
    void onClose();

    engine::display::Image* picture() const { return picture_.get(); }
    engine::display::Button* closeButton() const { return closeButton_.get(); }
    engine::display::TextField* text() const { return text_.get(); }
    bool closeListening() const { return buttonsListening(); }

protected:
    void init() override;
    void showComplete() override;

private:
    engine::display::ImagePtr picture_;
    engine::display::SpritePtr buttonLayer_;
    engine::display::ButtonPtr closeButton_;
    engine::display::TextFieldPtr text_;
};

}  // namespace tristate
