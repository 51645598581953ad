/*
 * Keeps the rating without a counter: a star's alpha is both its look and its lit state, written
 * by select() and read back by isAllStar() and rating().
 */
#include "UIControls/menu/RateStarsUI.h"

#include "UIControls/menu/MenuScreen.h"

namespace tristate {

namespace display = engine::display;

RateStarsUI::RateStarsUI() {
    for (int i = 0; i < COUNT; ++i) {
        auto star = MenuScreen::button("star_light", "Panels");
        star->setName(std::to_string(i));
        star->setX(static_cast<float>(i) * (star->bounds(star.get()).width + OFSET_X));
        star->addEventListener(display::events::kTriggered, [this, i](display::Event&) { select(i); });
        stars_[static_cast<std::size_t>(i)] = star;
        addChild(star);
    }
}

void RateStarsUI::select(int index) {
    // Index 2 lights stars 0 to 2, so rating() gives 3; a negative index unlights them all.
    for (int i = 0; i < COUNT; ++i)
        if (auto& s = stars_[static_cast<std::size_t>(i)]) s->setAlpha(i <= index ? 1.f : 0.f);
}

bool RateStarsUI::isAllStar() const { return stars_[3] && stars_[3]->alpha() > 0; }

int RateStarsUI::rating() const {
    int n = 0;
    // Empty slots count as unlit, so the rating is 0 after dispose().
    for (const auto& s : stars_) n += s && s->alpha() > 0;
    return n;
}

void RateStarsUI::dispose() {
    for (auto& s : stars_) s.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
