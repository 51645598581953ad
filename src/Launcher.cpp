#include "Launcher.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"

namespace tristate {

Launcher::Launcher(engine::runtime::Runtime& runtime, MainSetup setup) {
    shown_ = true;
    engine::trace("launchScreen", {{"shown", true}});
    main_ = std::make_unique<Main>(runtime, std::move(setup));
}

Launcher::~Launcher() {
    main_.reset();
    shown_ = false;
}

Launcher::Placement Launcher::placeLaunchPicture(double stageW, double stageH, double pictureW, double pictureH) {
    double s = pictureH > 0 ? stageH / pictureH : 1;
    return {s, (stageW - pictureW * s) * 0.5, (stageH - pictureH * s) * 0.5};
}

void Launcher::hideLaunchScreen() {
    if (!shown_) return;
    shown_ = false;
    engine::logLine(std::string("[Launcher] ") + HIDE_LAUNCH_SCREEN);
    engine::trace("launchScreen", {{"shown", false}});
}

}  // namespace tristate
