#pragma once
// The goal tabs of the start and win windows, one per game mode; a window shows the
// one of its mode. Both lay their pieces out in screen coordinates (their parent stands
// at the screen's origin) and take no touches: a picture (the molecule, or the firefly),
// a title and the (hidden) cups of the tab's mode. With the star flag the title is
// "AWESOME!" at 60 points, otherwise the goal at 38.
#include <memory>
#include <string>
#include <vector>

#include "UIControls/window/result/CupOnWindowsViewer.h"
#include "com/utility/LevelRef.h"
#include "engine/display/TextField.h"
#include "engine/formats/Value.h"

namespace tristate {

class GameModeTabView : public engine::display::Sprite {
public:
    // Passes the call to the cups only while Options::needCups is set.
    void showOtherCup(bool withAnimation = false);
    void dispose() override;
    engine::display::TextField* titleText() const { return titleText_.get(); }
    // The goal's picture under the title: the molecule, or the firefly.
    virtual engine::display::DisplayObject* goalPicture() const = 0;
    CupOnWindowsViewer* cups() const { return cupOnWindowsViewer_.get(); }
    const LevelRef& levelID() const { return levelID_; }

protected:
    GameModeTabView(LevelRef levelID, int prevCupType);
    // Adds the title (the goal text, or "awesome" with the star flag) and the cups.
    void build(const std::string& goalText, bool needShowStar, int storedCup);
    // The "cup" of a stored cup result, 0 without one.
    static int storedCup(const engine::formats::Value& result);

    LevelRef levelID_;
    int prevCupType_;
    engine::display::TextFieldPtr titleText_;
    std::shared_ptr<CupOnWindowsViewer> cupOnWindowsViewer_;
};

}  // namespace tristate
