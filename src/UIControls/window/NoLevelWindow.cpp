/*
 * Shows a picture, a text and a close button once the background is in place, and takes the window
 * away when the button is pressed. init() builds the picture and button hidden, showComplete()
 * reveals them with the text in one fade, and the end of that fade attaches the close handler.
 * Closing fades the whole window and then has MenuStatics remove it.
 */
#include "UIControls/window/NoLevelWindow.h"

#include "Options.h"
#include "UIControls/menu/MenuStatics.h"
#include "UIControls/window/WindowArt.h"
#include "engine/runtime/Trace.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* MAIN_MENU = "MainMenu";
}

// Covers a window destroyed without dispose(); a slot that already holds another window is left
// alone.
NoLevelWindow::~NoLevelWindow() {
    if (Options::noLevelWindow == this) Options::noLevelWindow = nullptr;
}

void NoLevelWindow::init() {
    BaseWindow::init();
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    picture_ = WindowArt::image("fixer_window", MAIN_MENU);
    WindowArt::centrePivot(*picture_);
    // Positions are offsets from the screen's centre. At 800 by 600 the picture is centred on
    // (380, 300) and the close button on (620, 130).
    picture_->setPosition(w / 2 - 20, h / 2);
    picture_->setVisible(false);
    picture_->setAlpha(0);
    addChild(picture_);

    // The button fades through this layer rather than by itself. The layer is added after the
    // picture and so lies above it.
    buttonLayer_ = display::makeSprite();
    buttonLayer_->setAlpha(0);
    buttonLayer_->setVisible(false);
    closeButton_ = std::make_shared<display::Button>(WindowArt::texture("close_off", MAIN_MENU), "",
                                                     WindowArt::texture("close_on", MAIN_MENU));
    closeButton_->setName("close");
    WindowArt::centrePivot(*closeButton_);
    closeButton_->setScale(static_cast<float>(MenuStatics::buttonScale()));
    closeButton_->setPosition(w / 2 + 220, h / 2 - 170);
    buttonLayer_->addChild(closeButton_);
    addChild(buttonLayer_);
}

void NoLevelWindow::showComplete() {
    BaseWindow::showComplete();
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    picture_->setVisible(true);
    buttonLayer_->setVisible(true);
    // Created only now, so text_ is null until the entrance completes, and dispose() has to check
    // it.
    text_ = std::make_shared<display::TextField>(300, 75, "Level is under\nconstruction", "Gretoon", 28, 0xFFFFFF);
    text_->setHAlign(display::HAlign::Center);
    text_->setVAlign(display::VAlign::Center);
    text_->setTouchable(false);
    text_->setAlpha(0);
    // Centred across and one field height below the middle: at 800 by 600 the left edge is 250 and
    // the top 262.5 + 75 = 337.5.
    text_->setPosition((w - 300) / 2, (h - 75) / 2 + 75);
    addChild(text_);
    fadeTo({buttonLayer_.get(), picture_.get(), text_.get()}, 1, 0.5, [this] {
        listen(closeButton_, [this] {
            WindowArt::playClick();
            onClose();
        });
    });
}

// The button is switched off before the fade, so a second press can't start another close. The end
// callback captures nothing and reaches the window through MenuStatics.
void NoLevelWindow::onClose() {
    buttonsOff();
    engine::trace("windowAction", {{"window", windowName()}, {"action", "close"}});
    fadeTo({this}, 0, 0.3, [] { MenuStatics::removeNoLevelWindow(); });
}

void NoLevelWindow::dispose() {
    if (isDisposed()) return;
    if (Options::noLevelWindow == this) Options::noLevelWindow = nullptr;
    buttonsOff();
    auto& tweens = engine::tween::TweenManager::shared();
    if (buttonLayer_) {
        tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(buttonLayer_.get()));
        // An end index of -1 means up to the last child. The close button is disposed of here with
        // its layer's children, which is why only its reference is dropped afterwards.
        buttonLayer_->removeChildren(0, -1, true);
    }
    closeButton_.reset();
    disposeTween();
    // The list holds copies of the pointers, so each object stays alive through its removal; the
    // members are reset separately below.
    for (display::DisplayObjectPtr o : std::initializer_list<display::DisplayObjectPtr>{picture_, text_, buttonLayer_})
        if (o) o->removeFromParent(true);
    picture_.reset(), text_.reset(), buttonLayer_.reset();
    BaseWindow::dispose();
}

}  // namespace tristate
