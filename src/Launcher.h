#pragma once
// The program's entry object: shows the launch picture (scaled to the screen
// height, centred, above everything the framework draws) until the main-assets
// step raises "hideLaunchScreen", and creates Main once the program is loaded
// (without streamed loading: at once).
#include <memory>

#include "Main.h"

namespace tristate {

class Launcher {
public:
    static constexpr const char* HIDE_LAUNCH_SCREEN = "hideLaunchScreen";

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

private:
    std::unique_ptr<Main> main_;
    inline static bool shown_ = false;
};

}  // namespace tristate
