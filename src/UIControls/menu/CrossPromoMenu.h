#pragma once
// The cross-promotion screen: a sliding row of the configuration's banners for
// another game, moved by horizontal swipes anywhere on the screen. The title
// screen adds it to itself; the map and the win window to the root's windows.
#include <memory>
#include <string>

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

class GestureSwipe;
class SlidingRow;

class CrossPromoMenu : public OneAtATime<CrossPromoMenu> {
public:
    explicit CrossPromoMenu(std::string type = "");
    // Second phase: asks for the atlas "CrossPromoMenu" and starts the swipe recogniser.
    void start();
    SlidingRow* list() const { return list_.get(); }
    GestureSwipe* swipe() const { return swipe_.get(); }
    const std::string& type() const { return type_; }
    engine::display::Button* backButton() const { return back_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    std::string type_;
    std::shared_ptr<GestureSwipe> swipe_;
    std::shared_ptr<SlidingRow> list_;
    engine::display::ButtonPtr back_;
};

}  // namespace tristate
