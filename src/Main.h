#pragma once
// The application object: prepares the stage, settles the stored data (device
// id, data version, migration), starts the outside services, and one whole
// frame later, once the stage reports a size, starts the display framework
// with the root screen StartClass. It also owns the screen metrics every
// screen reads, and handles suspension and return of the app.
//
// Main drives its clocks from the runtime's frame event: the framework's
// clock (tweens and delayed calls of the root and the screens), the tweening
// library, the asset queue and the sound library. Tests step the runtime by
// hand (Runtime::stepFrame) and everything follows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/EventTrackingSettings.h"
#include "engine/services/HttpTransport.h"
#include "statistic/ServiceSettings.h"
#include "utils/ScreenMetrics.h"

namespace engine::runtime {
class Runtime;
}
namespace engine::display {
class Framework;
class AssetQueue;
}  // namespace engine::display
namespace engine::audio {
class SoundLibrary;
}
namespace engine::services {
class AnalyticsService;
}

namespace tristate {

struct MainSetup {
    // The library whose "Sounds" and "Music" groups the game plays on (required).
    engine::audio::SoundLibrary* sound = nullptr;
    // Credentials of the outside services (settings, never code).
    ServiceSettings services;
    engine::services::EventTrackingSettings eventTracking;
    // Makes the HTTP transport of event tracking (the app's backend); null: events are dropped.
    engine::services::HttpTransportFactory httpTransport;
    // Replaces the analytics backend (tests); null: the platform's.
    std::function<std::unique_ptr<engine::services::AnalyticsService>()> analyticsFactory;
    // Whether this is a desktop build (the debug key).
    bool desktop = true;
    // The control scheme (Options::joystickID), a developer setting of the binary.
    std::string joystickID = "swipes";
    // Milliseconds of file loading one frame may spend (AssetQueue's step budget). 0: only the
    // files-per-frame count limits a step, so which frame a load ends on does not depend on the
    // machine's speed (headless runs, whose traces must repeat frame for frame).
    double loadStepBudgetMs = 10;
};

// The screen metrics, the design size, the view-port rule and the start-up
// log are ScreenMetrics' statics, read here as Main::width() and the rest.
class Main : public ScreenMetrics {
public:
    static constexpr int DEBUG_KEY = 220;

    // Runs the start-up steps: Options, device id and migration, the frame,
    // "deactivate" and "activate" listeners, event tracking, then analytics.
    Main(engine::runtime::Runtime& runtime, MainSetup setup);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    static Main* inst() { return inst_; }
    // Whether this run found no stored device id.
    bool freshInstall() const { return freshInstall_; }

    static engine::display::Framework* framework() { return framework_; }

    // Suspension and return (the runtime's "deactivate" and "activate").
    void onDeactivate();
    void onActivate();

    // The program's per-frame clock order, used by Main and the demo scene: the
    // framework's clock (its tweens and delayed calls), then the asset queue
    // while the framework runs, the tweening library, and the sound library's
    // fades. The queue and the sound library may be null.
    static void advanceClocks(double deltaMs, engine::display::Framework& framework, engine::display::AssetQueue* queue,
                              engine::audio::SoundLibrary* sound);

private:
    void onFrame(double deltaMs);
    void startFramework();
    void onKey(int keyCode, bool down);

    engine::runtime::Runtime& runtime_;
    MainSetup setup_;
    bool freshInstall_ = false;
    bool skippedFirstFrame_ = false;
    bool debugKeyDown_ = false;
    int frameHandle_ = -1, appHandle_ = -1, keyHandle_ = -1;
    std::unique_ptr<engine::display::Framework> ownedFramework_;
    std::optional<double> soundsVolume_, musicVolume_;

    inline static Main* inst_ = nullptr;
};

}  // namespace tristate
