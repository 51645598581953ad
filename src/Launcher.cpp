/*
 * Shows a launch picture on a stage of its own while Main starts the game underneath. The
 * constructor registers the instance, hands the main-assets step a hook, builds the picture stage
 * and only then creates Main. The hook leads to the static hideLaunchScreen, which lowers the
 * shared shown flag and drops the stage. A picture that can't be loaded leaves the stage null, and
 * the start-up carries on.
 */
#include "Launcher.h"

#include <vector>

#include "engine/display/Texture.h"
#include "engine/runtime/AppFiles.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Stage.h"
#include "engine/runtime/Trace.h"
#include "page/commands/StartupCommands.h"

namespace tristate {

Launcher::Launcher(engine::runtime::Runtime& runtime, MainSetup setup) {
    inst_ = this;
    shown_ = true;
    LoadMainAssetsCommand::hideLaunchScreen = [] { hideLaunchScreen(); };
    buildLaunchStage(runtime);
    engine::trace("launchScreen", {{"shown", true}});
    main_ = std::make_unique<Main>(runtime, std::move(setup));
}

Launcher::~Launcher() {
    // Main goes first, so whatever its teardown calls still finds the hook and the launch stage in
    // place.
    main_.reset();
    dropLaunchStage();
    shown_ = false;
    if (inst_ == this) inst_ = nullptr;
    LoadMainAssetsCommand::hideLaunchScreen = nullptr;
}

void Launcher::buildLaunchStage(engine::runtime::Runtime& runtime) {
    const auto stageW = static_cast<float>(runtime.stage().width());
    const auto stageH = static_cast<float>(runtime.stage().height());
    auto file = runtime.files().read(LAUNCH_PICTURE);
    if (!file.ok()) {
        engine::logLine("[Launcher] no launch picture: " + file.error);
        return;
    }
    std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());
    auto texture = engine::display::Texture::fromImageBytes(bytes, {}, LAUNCH_PICTURE);
    if (!texture) {
        engine::logLine(std::string("[Launcher] no launch picture: '") + LAUNCH_PICTURE + "' is not a picture");
        return;
    }
    picture_ = std::make_shared<engine::display::Image>(texture);
    auto p = placeLaunchPicture(static_cast<double>(stageW), static_cast<double>(stageH), static_cast<double>(texture->width()),
                                static_cast<double>(texture->height()));
    picture_->setScale(static_cast<float>(p.scale));
    picture_->setX(static_cast<float>(p.x));
    picture_->setY(static_cast<float>(p.y));
    stage_ = std::make_unique<engine::display::Stage>(stageW, stageH);
    stage_->setColor(0x000000);
    stage_->addChild(picture_);
}

void Launcher::dropLaunchStage() {
    if (stage_) stage_->removeChildren();
    stage_.reset();
    picture_.reset();
}

// For a 1024 x 640 stage and a 1000 x 1280 picture the scale is 0.5, the drawn width 500, x 262
// and y 0. A picture wider than the stage gets a negative x and loses the same strip on both
// sides. A height of 0 keeps scale 1 instead of dividing by zero.
Launcher::Placement Launcher::placeLaunchPicture(double stageW, double stageH, double pictureW, double pictureH) {
    double s = pictureH > 0 ? stageH / pictureH : 1;
    return {s, (stageW - pictureW * s) * 0.5, (stageH - pictureH * s) * 0.5};
}

void Launcher::hideLaunchScreen() {
    // The flag makes a repeated call do nothing, so the log line and the trace appear once per
    // launch.
    if (!shown_) return;
    shown_ = false;
    if (inst_) inst_->dropLaunchStage();
    engine::logLine(std::string("[Launcher] ") + HIDE_LAUNCH_SCREEN);
    engine::trace("launchScreen", {{"shown", false}});
}

}  // namespace tristate
