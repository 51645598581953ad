/*
 * Exercises the emptying of window slots, raw pointers to open windows. Removing through a filled
 * slot takes the window off its layer, disposes it and nulls the slot, so a repeated call, or one
 * on an empty slot, passes quietly.
 */
#include <gtest/gtest.h>

#include "UIControls/menu/MenuStatics.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {
namespace {

struct WindowSlots : MenuStatics {
    using MenuStatics::removeWindowSlot;
};

TEST(MenuStatics, RemovingAWindowSlotDisposesTheWindowOnceAndEmptiesTheSlot) {
    auto layer = engine::display::makeSprite();
    auto window = engine::display::makeSprite();
    layer->addChild(window);
    // The slot holds no ownership; the shared pointer above keeps the sprite alive for the
    // isDisposed check.
    engine::display::Sprite* slot = window.get();
    WindowSlots::removeWindowSlot(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_TRUE(window->isDisposed());
    WindowSlots::removeWindowSlot(slot);  // the second call finds the slot empty
    EXPECT_EQ(slot, nullptr);
}

TEST(MenuStatics, RemoveStartWindowWithAnEmptySlotDoesNothing) {
    Options::startWindow = nullptr;
    MenuStatics::removeStartWindow();
    MenuStatics::removeStartWindow();
    EXPECT_EQ(Options::startWindow, nullptr);
}

}  // namespace
}  // namespace tristate
