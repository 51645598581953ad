/*
 * Shows one still picture with a skip button that opens the menu; build() lays both out from the
 * screen size, and dispose() drops the button before the base class cleans up.
 */
#include "page/science/ScienceScene.h"

#include "Options.h"
#include "engine/runtime/Log.h"
#include "page/StartClass.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

ScienceScene::ScienceScene() : MenuScreen("ScienceScene") {
    engine::logLine("[ScienceScene] Init " + Options::scienceID.value_or(""));
}

void ScienceScene::build() {
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    addChild(coverBackground());
    auto lab = picture("cut_ scene copy", "LoadingScreen");
    centrePivot(*lab);
    // Fits the picture to the screen height: 720 on a screen of 1080 gives 1.5. A picture without
    // height gets scale 1 instead of a division by zero.
    lab->setScale(h / (lab->height() > 0 ? lab->height() : h));
    lab->setPosition(w * 0.5f, h * 0.5f);
    addChild(lab);
    skip_ = button("forward_off", "MainMenu");
    centrePivot(*skip_);
    const auto b = skip_->bounds(this);
    skip_->setPosition(w - b.width * 0.5f, h - b.height * 0.5f);
    skip_->addEventListener(display::events::kTriggered, [this](display::Event&) { onSkipTap(); });
    addChild(skip_);
}

void ScienceScene::onSkipTap() {
    if (isDisposed()) return;
    StartClass::openMenu();
}

void ScienceScene::dispose() {
    skip_.reset();
    MenuScreen::dispose();
}

}  // namespace tristate
