/*
 * Runs the application from stored data to a ticking framework. The constructor fills the
 * registry, starts the outside services and subscribes to the runtime's events; the frame handler
 * later starts the framework and from then on advances the clocks. Suspension stops the framework
 * and silences the sound groups, and return undoes this from the volumes saved in between. The
 * framework pointer is static, so other classes and delayed calls must expect it to be null before
 * the start and after the destructor.
 */
#include "Main.h"

#include "Options.h"
#include "ProcessReset.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/display/AssetQueue.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Events.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "managers/EventStatisticManager.h"
#include "managers/Gyroscope.h"
#include "managers/LocalizationManager.h"
#include "managers/NotificationsManager.h"
#include "models/SettingsModel.h"
#include "page/StartClass.h"
#include "statistic/AnalyticsManager.h"
#include "statistic/EventTrackingManager.h"
#include "storage/AssetsStorage.h"
#include "storage/StoredDataStartup.h"

namespace tristate {

namespace rt = engine::runtime;

Main::Main(rt::Runtime& runtime, MainSetup setup) : runtime_(runtime), setup_(std::move(setup)) {
    inst_ = this;
    // 1. The registry and the run-wide objects.
    Options::init(runtime_.stores());
    // Must follow Options::init, which puts the scheme back to "swipes" and would overwrite an
    // earlier assignment.
    Options::joystickID = setup_.joystickID;
    // The accelerometer serves the tilt scheme only.
    if (Options::joystickID == "gyroscope") Gyroscope::init();
    // 3. Stage settings: no scaling, top-left; the rest has no counterpart here.
    // 4.-5. Device id, data version and migration.
    freshInstall_ = StoredDataStartup::run();
    engine::trace("storedData", {{"freshInstall", freshInstall_}});
    // 7. Frames, suspension and return.
    frameHandle_ = runtime_.stage().frame.add([this](const rt::FrameEvent& e) { onFrame(e.deltaMs); });
    appHandle_ = runtime_.stage().app.add([this](rt::AppEvent e) {
        if (e == rt::AppEvent::Deactivate) onDeactivate();
        else if (e == rt::AppEvent::Activate) onActivate();
    });
    // 8. The gameplay event bus, one for the whole run.
    Options::eventStatisticManager = std::make_shared<EventStatisticManager>();
    // 9. Event tracking, then analytics; both need the device id. Neither may abort the start-up.
    std::string deviceId = Options::deviceID.value_or("");
    EventTrackingManager::init(deviceId, setup_.eventTracking, nullptr, setup_.httpTransport);
    AnalyticsManager::init(deviceId, setup_.services.analyticsFirstKey, setup_.services.analyticsSecondKey,
                           setup_.analyticsFactory ? setup_.analyticsFactory() : nullptr);
    StartClass::setServiceSettings(setup_.services);

    AssetsStorage::setAppDir(runtime_.files().appDir());
    AssetsStorage::setSoundLibrary(setup_.sound);
    AssetsStorage::setLoadStepBudgetMs(setup_.loadStepBudgetMs);
    // A writable application folder only where the maker text says Windows, as the floor caches are rewritten there.
    AssetsStorage::setDesktop(Options::isOnComputer());
    // The log text is static and outlives a Main, so it is emptied here and holds only what the
    // steps after construction write.
    logText.clear();
}

Main::~Main() {
    // The listeners capture this, so they leave the stage before any member they use is released.
    runtime_.stage().frame.remove(frameHandle_);
    runtime_.stage().app.remove(appHandle_);
    // The handle stays -1 unless startFramework added the key listener, which it does for desktop
    // setups only.
    if (keyHandle_ >= 0) runtime_.stage().key.remove(keyHandle_);
    // The root and its screens go before the framework and the stores.
    StartClass::resetStatics();
    ownedFramework_.reset();
    framework_ = nullptr;
    resetProcessState();
    if (inst_ == this) inst_ = nullptr;
}

// With a size known from the beginning, frame 1 is skipped, frame 2 starts the framework and frame
// 3 is the first to advance the clocks. Without a size, each later frame tries again.
void Main::onFrame(double deltaMs) {
    if (!framework_) {
        if (!skippedFirstFrame_) {
            skippedFirstFrame_ = true;
            return;
        }
        if (!runtime_.stage().hasSize()) return;
        startFramework();
        return;
    }
    advanceClocks(deltaMs, *framework_, AssetsStorage::manager.get(), setup_.sound);
}

void Main::advanceClocks(double deltaMs, engine::display::Framework& framework, engine::display::AssetQueue* queue,
                         engine::audio::SoundLibrary* sound) {
    // The framework, queue and tweens count in seconds, while the sound library takes the
    // milliseconds as they came: a 50 ms frame passes 0.05 to the first three and 50 to the last.
    double seconds = deltaMs / 1000.0;
    framework.advanceTime(seconds);
    // After a suspension has stopped the framework, file loading waits too, while tweens and sound
    // fades still follow any frame that arrives.
    if (queue && framework.isStarted()) queue->advanceTime(seconds);
    engine::tween::TweenManager::shared().advance(seconds);
    if (sound) sound->advance(deltaMs);
}

void Main::startFramework() {
    auto& stage = runtime_.stage();
    if (setup_.desktop) {
        keyHandle_ = stage.key.add([this](rt::KeyEvent& e) { onKey(e.keyCode, e.phase == rt::KeyPhase::Down); });
    }
    // A 768 x 1024 stage gets the 640 x 1024 design; a square stage counts as landscape and gets
    // 1024 x 640. This has to be settled before the framework is built from these numbers.
    if (stage.width() < stage.height()) NEED_WIDTH = 640, NEED_HEIGHT = 1024;
    else NEED_WIDTH = 1024, NEED_HEIGHT = 640;
    deviceW_ = stage.width();
    deviceH_ = stage.height();
    ownedFramework_ = std::make_unique<engine::display::Framework>(
        [] { return std::static_pointer_cast<engine::display::DisplayObject>(StartClass::create()); },
        static_cast<float>(NEED_WIDTH), static_cast<float>(NEED_HEIGHT));
    // Published before the root is created, so that the root's creation and init() can already
    // reach Main::framework().
    framework_ = ownedFramework_.get();
    framework_->setViewPort({0, 0, static_cast<float>(NEED_WIDTH), static_cast<float>(NEED_HEIGHT)});
    framework_->createRoot();
    engine::trace("framework", {{"width", width_}, {"height", height_}, {"scale", scale_}});
    if (auto* root = StartClass::inst()) root->init();
    // Started last, once the root is initialised; this also opens the asset queue's gate in
    // advanceClocks.
    framework_->start();
}

void Main::onDeactivate() {
    engine::trace("suspend");
    if (framework_) framework_->stop();
    auto* sounds = AssetsStorage::soundsManager;
    auto* music = AssetsStorage::musicManager;
    // A group's own volume when it exists; the stored setting only before the groups are made.
    SettingsModel* settings = Options::settingsModel.get();
    // The volumes must be read before the loop below sets them to 0, because onActivate restores
    // nothing from a saved 0.
    soundsVolume_ = sounds ? static_cast<double>(sounds->masterVolume()) : settings ? settings->soundsVolume() : 1.0;
    musicVolume_ = music ? static_cast<double>(music->masterVolume()) : settings ? settings->musicVolume() : 1.0;
    for (auto* group : {sounds, music})
        if (group) group->setMasterVolume(0), group->pauseAll();
    if (Game::inst()) Game::inst()->onMenuTap();
    if (Options::notificationsManager) {
        // Without a localization object the text key itself is sent as the message.
        std::string text =
            Options::localization ? Options::localization->getText("notifications_came_back") : "notifications_came_back";
        Options::notificationsManager->sendNotification("Tovrel", text, 86400);
    }
}

void Main::onActivate() {
    engine::trace("resume");
    // The framework may be missing here, as the app can be suspended and resumed before the first
    // sized frame.
    if (framework_ && !framework_->isStarted()) framework_->start();
    auto restore = [](engine::audio::SoundGroup* group, const std::optional<double>& volume) {
        // An empty volume means no suspension came before this return. A saved 0 means the group
        // was already silent, so it is left as it is.
        if (!group || !volume || *volume == 0) return;
        group->setMasterVolume(static_cast<float>(*volume));
        group->resumeAll();
    };
    restore(AssetsStorage::soundsManager, soundsVolume_);
    restore(AssetsStorage::musicManager, musicVolume_);
}

void Main::onKey(int keyCode, bool down) {
    if (keyCode != DEBUG_KEY) return;
    if (!down) {
        debugKeyDown_ = false;
        return;
    }
    // Key-down events that repeat while the key is held are ignored; the release above arms the
    // key again.
    if (debugKeyDown_) return;
    debugKeyDown_ = true;
    if (!framework_) return;
    framework_->contextLost();
    engine::logLine("[Main] graphics context lost (debug key); restored in 5 s");
    // The tween manager is advanced by advanceClocks, so the 5 s are counted in frame time. The
    // callback captures nothing and checks the static pointer when it runs, since the framework
    // may be gone by then.
    engine::tween::TweenManager::shared().delayedCall(this, 5.0, [] {
        if (framework_) framework_->contextRestored();
    });
}

}  // namespace tristate
