#pragma once
// The rate-us dialog's row of five stars ("0" to "4", left to right, 2 px of
// overlap). Tapping star i lights stars 0 to i and unlights the rest; an unlit
// star is invisible (alpha 0) but still takes taps. All five start lit.
#include <array>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class RateStarsUI : public engine::display::Sprite {
public:
    static constexpr float OFSET_X = -2;
    static constexpr int COUNT = 5;

    RateStarsUI();
    void select(int index);
    // Four or five stars lit (star 3 is lit).
    bool isAllStar() const;
    int rating() const;
    engine::display::Button* star(int i) const { return stars_[static_cast<std::size_t>(i)].get(); }
    void dispose() override;

private:
    std::array<engine::display::ButtonPtr, COUNT> stars_;
};

}  // namespace tristate
