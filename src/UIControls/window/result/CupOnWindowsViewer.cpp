/*
 * Builds a row of up to three cup pictures, in which cups owned earlier stand at full alpha and
 * scale while new ones start at zero of both. The constructor fills cups_ and new_ slot by slot,
 * showOtherCup clears a slot's flag when its reveal starts, and dispose takes the cups' tweens off
 * the juggler before letting the pictures go.
 */
#include "UIControls/window/result/CupOnWindowsViewer.h"

#include <algorithm>

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "engine/display/Framework.h"
#include "engine/display/Tween.h"

namespace tristate {

namespace display = engine::display;

// The higher of the two results sets how many cups are built, so a poorer replay takes none away,
// and the clamp keeps the count within the three slots. Type 3 after 1 gives one cup shown and two
// new; type 1 after 2 gives two cups, neither of them new.
CupOnWindowsViewer::CupOnWindowsViewer(int type, int prevType)
    : type_(std::clamp(std::max(type, prevType), 0, 3)), prevType_(prevType) {
    setName("CupOnWindowsViewer");
    setVisible(Options::needCups);
    static constexpr const char* names[] = {"seedMoleculasWindow/newWin/bronze_cup", "seedMoleculasWindow/newWin/silver_cup",
                                            "seedMoleculasWindow/newWin/gold_cup"};
    float x = 0;
    for (int i = 0; i < type_; ++i) {
        auto cup = WindowArt::image(names[i], WindowArt::SOME_ALL);
        WindowArt::centrePivot(*cup);
        if (i > 0) x += cups_[static_cast<std::size_t>(i - 1)]->width() * 0.39f;
        cup->setPosition(x, 0);
        const bool had = i < prevType_;
        cup->setAlpha(had ? 1.f : 0.f);
        cup->setScale(had ? 1.f : 0.f);
        new_[static_cast<std::size_t>(i)] = !had;
        addChild(cup);
        cups_[static_cast<std::size_t>(i)] = cup;
    }
}

void CupOnWindowsViewer::showOtherCup(bool withAnimation) {
    double delay = 0;
    for (std::size_t i = 0; i < cups_.size(); ++i) {
        auto& cup = cups_[i];
        // Slots from type_ upward hold null and are passed over here.
        if (!cup || !new_[i] || cup->alpha() >= 1.f) continue;
        new_[i] = false;  // revealed (or on its way): a second call leaves it
        auto* framework = display::Framework::current();
        if (!withAnimation || !framework) {
            cup->setAlpha(1);
            cup->setScale(1);
            continue;
        }
        auto tween = display::Tween::create(cup, 0.5);
        tween->fadeTo(1).scaleTo(1).setDelay(delay);
        framework->juggler().add(tween);
        // The delay grows only with cups that are animated, so the first new one starts at once
        // whatever its slot.
        delay += 0.15;
    }
}

void CupOnWindowsViewer::dispose() {
    if (isDisposed()) return;
    for (auto& cup : cups_) {
        if (!cup) continue;
        if (auto* framework = display::Framework::current())
            framework->juggler().removeTweens(static_cast<display::DisplayObject*>(cup.get()));
        cup->removeFromParent(true);
        cup.reset();
    }
    display::Sprite::dispose();
}

}  // namespace tristate
