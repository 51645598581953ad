#pragma once
// The panels the level map places itself:
// - PuzzleButton (bottom left): the assembled-picture count ("2/8") with an
//   exclamation mark while an assembled picture was never opened; a tap opens
//   the puzzle gallery and closes the map;
// - ComingSoon (right end of the background strip): "coming soon" and a button
//   that opens the cross-promotion screen over the map;
// - StarsPanel: the stars of all unlocked levels (made, never shown).
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/TextField.h"

namespace tristate {

class PuzzleButton : public engine::display::Sprite {
public:
    static std::shared_ptr<PuzzleButton> create();
    // Counts the assembled pictures of the configured list (and whether one is new).
    static int assembledCount(bool* anyNew = nullptr);
    engine::display::Button* button() const { return _button.get(); }
    engine::display::TextField* countText() const { return _text.get(); }
    bool markShown() const { return _mark && _mark->visible(); }
    void onTap();
    void dispose() override;

private:
    PuzzleButton() = default;
    std::shared_ptr<engine::display::Button> _button;
    std::shared_ptr<engine::display::DisplayObject> _icon, _mark;
    std::shared_ptr<engine::display::TextField> _text;
};

class ComingSoon : public engine::display::Sprite {
public:
    static std::shared_ptr<ComingSoon> create();
    engine::display::Button* button() const { return _button.get(); }
    void onTap();
    void dispose() override;

private:
    ComingSoon() = default;
    std::shared_ptr<engine::display::DisplayObject> _bg;
    std::shared_ptr<engine::display::TextField> _title, _more;
    std::shared_ptr<engine::display::Button> _button;
};

class StarsPanel : public engine::display::Sprite {
public:
    static std::shared_ptr<StarsPanel> create();
    engine::display::TextField* countText() const { return _text.get(); }
    void dispose() override;

private:
    StarsPanel() = default;
    std::shared_ptr<engine::display::Button> _button;
    std::shared_ptr<engine::display::TextField> _text;
};

}  // namespace tristate
