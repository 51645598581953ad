#include "page/StandInScreen.h"

#include "UIControls/window/LoadingScreen.h"
#include "engine/display/TextField.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "page/StartClass.h"

namespace tristate {

StandInScreen::~StandInScreen() = default;

void StandInScreen::open(Action load, Action release) {
    release_ = std::move(release);
    engine::trace("screenOpen", {{"screen", name_}});
    auto* counter = StartClass::startLoadManager.get();
    if (!load || !counter || !counter->dispatcher()) {
        if (load) load();
        build();
        return;
    }
    std::weak_ptr<engine::display::DisplayObject> weak = weak_from_this();
    onComplete_ = EventCallback([weak, counter] {
        if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        if (auto self = weak.lock()) static_cast<StandInScreen*>(self.get())->build();
    });
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, onComplete_);
    counter->start(1);
    load();
}

void StandInScreen::build() {
    if (built_ || closed_) return;
    built_ = true;
    auto label = std::make_shared<engine::display::TextField>(400.f, 60.f, name_, "", 32.f, 0xFFFFFF);
    label->setName(name_);
    addChild(label);
    LoadingScreen::hide();
    engine::logLine("[" + name_ + "] shown");
    engine::trace("screenShown", {{"screen", name_}});
    onBuilt();
}

void StandInScreen::dispose() {
    if (!closed_) {
        closed_ = true;
        auto* counter = StartClass::startLoadManager.get();
        if (!built_ && counter && counter->dispatcher() && onComplete_)
            counter->dispatcher()->removeEventListener(LoadManager::COMPLETE, onComplete_);
        if (release_) release_();
        engine::trace("screenClose", {{"screen", name_}});
    }
    engine::display::Sprite::dispose();
}

}  // namespace tristate
