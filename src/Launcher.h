#pragma once
// The program's entry object: shows the launch picture (scaled to the screen
// height, centred, above everything the framework draws) until the main-assets
// step raises "hideLaunchScreen", and creates Main once the program is loaded
// (without streamed loading: at once).
#include <memory>

#include "Main.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"

namespace tristate {

class Launcher {
public:
    static constexpr const char* HIDE_LAUNCH_SCREEN = "hideLaunchScreen";
    // The picture in the asset pack; a missing or broken file leaves the screen
    // without a picture (a log line says so) and changes nothing else.
    static constexpr const char* LAUNCH_PICTURE = "assets/img/launch/LaunchScreen.png";

    Launcher(engine::runtime::Runtime& runtime, MainSetup setup);
    ~Launcher();

    Main& main() { return *main_; }
    static bool launchScreenShown() { return shown_; }

    // The launch picture's placement for a stage of W x H pixels and a picture
    // of w x h: scaled so its height is H, centred.
    struct Placement {
        double scale, x, y;
    };
    static Placement placeLaunchPicture(double stageW, double stageH, double pictureW, double pictureH);

    // Raised on the runtime stage by the main-assets step: the picture goes.
    static void hideLaunchScreen();

    // What the frame loop draws after the framework while the picture shows:
    // a stage of the device size holding the placed picture. Null once hidden
    // (or when the picture could not be loaded).
    engine::display::Stage* launchStage() const { return shown_ ? stage_.get() : nullptr; }
    // The placed picture (tests).
    const engine::display::Image* launchPicture() const { return picture_.get(); }

private:
    void buildLaunchStage(engine::runtime::Runtime& runtime);
    void dropLaunchStage();

    std::unique_ptr<engine::display::Stage> stage_;
    engine::display::ImagePtr picture_;
    std::unique_ptr<Main> main_;
    inline static Launcher* inst_ = nullptr;
    inline static bool shown_ = false;
};

}  // namespace tristate
