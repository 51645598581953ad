/*
 * Runs a screen through loading, building and closing. open starts the load and waits for the
 * shared load counter to complete, or builds at once when there is nothing to wait for; build
 * shows the face and hides the loading screen; dispose releases what was loaded. The built_ and
 * closed_ flags keep these steps from repeating or overlapping.
 */
#include "page/StandInScreen.h"

#include "UIControls/window/LoadingScreen.h"
#include "engine/display/TextField.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "Main.h"
#include "page/StandInFace.h"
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
    // The weak pointer lets the screen be destroyed while the load is pending. The screen must
    // already be owned by a shared_ptr, or the lock fails and nothing is built.
    std::weak_ptr<engine::display::DisplayObject> weak = weak_from_this();
    onComplete_ = EventCallback([weak, counter] {
        if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        if (auto self = weak.lock()) static_cast<StandInScreen*>(self.get())->build();
    });
    // Listening and starting the counter come before load(), so a load that completes at once is
    // still noticed.
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, onComplete_);
    counter->start(1);
    load();
}

void StandInScreen::build() {
    // A completion that arrives after closing, or a second one, builds nothing.
    if (built_ || closed_) return;
    built_ = true;
    // Until the main size is known to be positive, 1024 by 640 is used.
    const float w = Main::width() > 0 ? static_cast<float>(Main::width()) : 1024.f;
    const float h = Main::height() > 0 ? static_cast<float>(Main::height()) : 640.f;
    addChild(makeStandInFace(name_, w, h, 48.f, 0x2A5F8F));
    LoadingScreen::hide();
    engine::logLine("[" + name_ + "] shown");
    engine::trace("screenShown", {{"screen", name_}});
    onBuilt();
}

void StandInScreen::dispose() {
    if (!closed_) {
        // Set before the release action runs, so a repeated dispose releases only once; the base
        // dispose below runs on each call.
        closed_ = true;
        auto* counter = StartClass::startLoadManager.get();
        // Closed while still loading: only this screen's own listener is removed, leaving others
        // on the shared dispatcher.
        if (!built_ && counter && counter->dispatcher() && onComplete_)
            counter->dispatcher()->removeEventListener(LoadManager::COMPLETE, onComplete_);
        if (release_) release_();
        engine::trace("screenClose", {{"screen", name_}});
    }
    engine::display::Sprite::dispose();
}

}  // namespace tristate
