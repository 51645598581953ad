#pragma once
// The bronze, silver and gold time cups of a level, fanned out to the right of the
// bronze one (each 0.39 of the previous cup's width further). The cups the player had
// before this result show at once; the new ones wait for showOtherCup. Visible only
// while Options::needCups is set.
#include <array>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class CupOnWindowsViewer : public engine::display::Sprite {
public:
    explicit CupOnWindowsViewer(int type, int prevType = 0);
    // Reveals the new cups not yet shown: at once, or fading and growing in over 0.5 s
    // on the framework's clock, 0.15 s apart.
    void showOtherCup(bool withAnimation = false);
    void dispose() override;

    int type() const { return type_; }
    // Cup 1 (bronze) to 3 (gold); null when not built.
    engine::display::Image* cup(int index) const { return cups_[static_cast<std::size_t>(index - 1)].get(); }
    // New with this result and not yet revealed.
    bool isNew(int index) const { return new_[static_cast<std::size_t>(index - 1)]; }

private:
    int type_, prevType_;
    std::array<engine::display::ImagePtr, 3> cups_{};
    std::array<bool, 3> new_{};
};

}  // namespace tristate
