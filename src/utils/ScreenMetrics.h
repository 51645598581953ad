#pragma once
// The screen metrics every screen, window and the level read (logical stage
// size, half sizes and UI scale), the design size and the view-port rule
// that sets them, and the start-up log the root screen writes. They sit low
// in the package order so that a screen reads them without including the
// application object; Main derives from this class, so Main::width() and the
// rest stay the same names.
#include <string>
#include <string_view>

namespace engine::display {
class Framework;
}

namespace tristate {

class ScreenMetrics {
public:
    static constexpr double FRAME_RATE = 30;
    static constexpr double SCALE = 0.6;
    static constexpr const char* STRATCH = "ScaleMode.Stratch";
    static constexpr const char* LETTERBOX = "ScaleMode.LetterBox";
    static constexpr const char* ZOOM = "ScaleMode.Zoom";
    static constexpr const char* SMART = "ScaleMode.Smart";
    static constexpr const char* SMART_WIDTH = "ScaleMode.SmartWidth";
    static constexpr const char* SMART_HEIGHT = "ScaleMode.SmartHeight";

    // The design size: 1024 x 640, or 640 x 1024 when started in portrait.
    inline static double NEED_WIDTH = 1024;
    inline static double NEED_HEIGHT = 640;

    // Screen metrics, valid from the root screen's construction on.
    static double width() { return width_; }
    static double height() { return height_; }
    static double halfW() { return width_ * 0.5; }
    static double halfH() { return height_ * 0.5; }
    static double scale() { return scale_; }
    static double statScale() { return statScale_; }
    static double statScale2() { return statScale2_; }

    // Sets the framework's view port and logical stage by one of the six rule
    // names for the design size w x h, then the metrics. An unknown name
    // changes nothing (a debug line names it unless it is empty).
    static void setViewPort(std::string_view mode, double w, double h);
    // The device view port remembered at the framework start (tests set it).
    static void setDeviceViewPort(double width, double height) { deviceW_ = width, deviceH_ = height; }

    // One line per completed start-up command.
    inline static std::string logText;

    // Metrics, design size and log back to their values at load.
    static void resetStatics();

protected:
    // The running framework whose view port the rule sets (the application fills it).
    inline static engine::display::Framework* framework_ = nullptr;
    inline static double width_ = 0, height_ = 0, scale_ = 1, statScale_ = 1, statScale2_ = 1;
    inline static double deviceW_ = 0, deviceH_ = 0;
};

}  // namespace tristate
