#pragma once
// The controller of one visit to one level. Navigation creates it 0.25 s after a level
// is chosen and calls open(); from then on it loads the level document and the main
// level group (two waits of the root's load counter), reads the level settings, builds
// the drawing layers, the physics world, the floor, the layer readers and the controls
// in a fixed order, starts the physics step and the frame handler, starts the music,
// hides the loading overlay and plays the start sequence. While it runs it is the
// registry of the level's 21 world layers, which level objects reach through static
// getters. At most one exists: a second construction throws "Game is init".
//
// The level's objects fill their slots of Options through owners (OptionsSlot.h) that
// empty each slot when its object is released; the disposal releases them in phases whose
// order is written out in Game.cpp. The end of a level opens the win or lose window into
// its slot.
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/utility/LevelRef.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Juggler.h"
#include "engine/formats/ValueFwd.h"
#include "engine/physics/Types.h"
#include "OptionsSlot.h"
#include "events/EventCallback.h"
#include "game/LevelMusic.h"
#include "models/LevelsModel.h"
#include "statistic/GameSession.h"

namespace engine::physics {
class World;
class Body;
}  // namespace engine::physics
namespace engine::display {
class TextField;
class Image;
class Tween;
}  // namespace engine::display
namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class GameModeManager;
class PhysicsDebugDraw;
class LevelBuilder;
class PauseManager;
class WorldScroller;
class IScroller;
struct FloorWorldLayers;
class ControlScheme;
class SunshineLayer;
class Floor;
class WaterBoy;
class AngryWaterBoy;
class Joystick;
class BottomPanel;

class Game : public engine::display::Sprite {
public:
    // Physics world and step.
    static constexpr double GRAVITY_Y = 1300;
    static constexpr double DELTA_TIME = 1.0 / 48;
    static constexpr double PHYSICS_TIME_SCALE = 0.625;
    static constexpr int ITERATIONS = 10;
    static constexpr double MAGNET_REACH = 100;
    static constexpr double MAGNET_STRENGTH = 1000000;
    static constexpr double TIME_TEXT_REFRESH = 0.5;
    // Movement rules (x right, y down).
    static constexpr double JUMP_SWIPE_COEF = 742.5;
    static constexpr double JUMP_SWIPE_BIG_COEF = 111.375;
    static constexpr double JUMP_COEF = 600;
    static constexpr double JUMP_BIG_COEF = 150;
    static constexpr double RUN_VEC = 150, RUN_VEC_SENSOR = 400;
    static constexpr double RUN_SWIPE_VEC = 750, RUN_SWIPE_VEC_SENSOR = 2000;
    static constexpr double RUN_SWIPE_BIG_VEC = 150, RUN_SWIPE_BIG_VEC_SENSOR = 400;
    static constexpr double BALL_IMPULSE_L_R_COEF = 640;
    static constexpr double BALL_IMPULSE_JUMP_COEF = 1024;

    // The world layers, bottom to top.
    enum Layer {
        ObjectsBack,
        Bg,
        StartSeed,
        ObjectsInFloor,
        FloorL,
        SensorBack,
        Sunshine,
        RayImage,
        DirtyDeath,
        FloorFront,
        ObjectsAhead,
        ObjectsAnim,
        Sensor,
        Tutorial,
        Hint,
        Particle,
        WaterBoys,
        Sponge,
        Objects,
        SensorFront,
        SomeAll,
        LayerCount
    };

    // Throws std::runtime_error("Game is init") when a level exists.
    explicit Game(std::string gameModeType = "NormalGameMode", bool needLoadBaseAsset = true, bool needLoadMainAsset = true);
    ~Game() override;
    // Second phase (the level needs its own shared pointer): the asset chain. With both
    // groups present the whole build and the immediate start run inside this call.
    void open();
    void dispose() override;

    static Game* inst() { return inst_; }
    inline static bool isDispose = true;
    static const std::shared_ptr<GameModeManager>& gameModeManager() { return gameModeManager_; }
    static GameSession& gameSession() { return gameSession_; }

    // The level's size and the least layer offsets (camera clamp).
    inline static double worldWidth = 0, worldHeight = 0;
    inline static double offsetWidth = 0, offsetHeight = 0;
    // The level clock.
    inline static double nowGameTime = 0, lastGameTime = 0, startGameTime = 0, elapsedTime = 0;
    // Camera state (the offset of every world layer, and the hero's point on the screen).
    inline static engine::physics::Vec2 screenPosition, worldCenterPosition, monitorCenterPosition;

    static engine::display::DisplayObjectContainer* layer(Layer which);
    static engine::display::DisplayObjectContainer* objectsBackLayer() { return layer(ObjectsBack); }
    static engine::display::DisplayObjectContainer* bgLayer() { return layer(Bg); }
    static engine::display::DisplayObjectContainer* startSeedLayer() { return layer(StartSeed); }
    static engine::display::DisplayObjectContainer* objectsInFloorLayer() { return layer(ObjectsInFloor); }
    static engine::display::DisplayObjectContainer* floorLayer() { return layer(FloorL); }
    static engine::display::DisplayObjectContainer* sensorLayerBack() { return layer(SensorBack); }
    static engine::display::DisplayObjectContainer* sunshineLayer() { return layer(Sunshine); }
    static engine::display::DisplayObjectContainer* rayImageLayer() { return layer(RayImage); }
    static engine::display::DisplayObjectContainer* dirtyDeathLayer() { return layer(DirtyDeath); }
    static engine::display::DisplayObjectContainer* floorFrontLayer() { return layer(FloorFront); }
    static engine::display::DisplayObjectContainer* objectsAheadLayer() { return layer(ObjectsAhead); }
    static engine::display::DisplayObjectContainer* objectsAnimLayer() { return layer(ObjectsAnim); }
    static engine::display::DisplayObjectContainer* sensorLayer() { return layer(Sensor); }
    static engine::display::DisplayObjectContainer* tutorialLayer() { return layer(Tutorial); }
    static engine::display::DisplayObjectContainer* hintLayer() { return layer(Hint); }
    static engine::display::DisplayObjectContainer* particleLayer() { return layer(Particle); }
    static engine::display::DisplayObjectContainer* waterBoysLayer() { return layer(WaterBoys); }
    static engine::display::DisplayObjectContainer* spongeLayer() { return layer(Sponge); }
    static engine::display::DisplayObjectContainer* objectsLayer() { return layer(Objects); }
    static engine::display::DisplayObjectContainer* sensorLayerFront() { return layer(SensorFront); }
    static engine::display::DisplayObjectContainer* someAll() { return layer(SomeAll); }
    static SunshineLayer* sunLayer();
    static engine::display::DisplayObjectContainer* gui();

    // Makes the level playable (the droplet once shown, or the firefly countdown's end).
    // Under an open pause window it waits until the level resumes.
    static void endInit();
    // Ends the level (see the end protocol in Game.cpp).
    static void initWinLoseWindow(bool isWin, const std::string& type = "", bool canInit = false);

    // Pause pair: stop (with isStopAnim the pause registry too) and start.
    void stop(bool isStopAnim = false);
    void start();
    // Opens the pause window; fromButton plays the click.
    void onMenuTap(bool fromButton = false);
    // The finish: the current step of both step machines fades out and completes.
    void hideHintsAndTutorial();
    // Takes the chapter intro window off and releases it with the title-screen art it
    // needed; unless the level is being torn down (isDispose), play then starts.
    static void removeTutorial(bool isDispose = false);
    // The hint button: the hint layer fades in, the button goes, the attempt counts hints as used.
    void onHintTap();
    static void removePauseWindow();
    // The bottom panel of the win, lose and pause windows ("forWin", "forLose", "forPause"),
    // placed at (halfW, height + 30); a second one while one exists throws "BottomPanel is init".
    static void initBottomPanel(const std::string& type);
    static void removeBottomPanel();
    static const std::shared_ptr<BottomPanel>& bottomPanel() { return bottomPanel_; }
    // The clock's text as the level shows it, and the win jingle of the level's end (null before).
    static std::string timeText();
    static std::shared_ptr<engine::audio::SoundInstance> winOneSound();
    static void onRestartGame(const std::string& gameModeType = "");
    static void onOutToMap();

    // Music.
    static void changeLoop(const std::string& loopName);
    static void changeVolumeBgSound(double volumeCoef, double duration = 0.5);
    // A professor's voice line from the sounds group at its table volume; the music is
    // ducked to 0.2 meanwhile. A line without a volume or a sound is logged and skipped,
    // and the music restored.
    static void professorSays(const std::string& soundName);
    // True while the last voice line started by professorSays is playing.
    static bool professorIsTalking();

    // Movement rules. The controls' events for the player's droplet: "right", "left",
    // "none" (data: the swipe's speed factor, or a Joystick::Move record) and "double"
    // (data: the swipe angle, 0..2 pi counter-clockwise, y up); "toWater".
    static void onJoystickListener(const std::string& type, const std::any& data);
    static void onToWater(const std::any& data);
    static void doJoystickJump(WaterBoy& droplet, double angle = 0);
    // A run step of type "right", "left" or "none": capped velocity steps for the swiping
    // player, persistent forces for everything else (enemy patrols, other schemes).
    static void waterBoyMove(const std::string& type, WaterBoy& droplet, double speedCoef, bool withImpulse = false,
                             bool isHero = false, double stopCoef = 0.25);
    static void stopHeroMove(WaterBoy& droplet, double stopCoefX = 0.25, double stopCoefY = 1);
    // A push that never takes a velocity component beyond ic in its own direction.
    static void doTurn(WaterBoy& droplet, int state, double coefX = 0, double coefY = 0, double impulseCoef = 0);
    static void endBounceWeb(const std::vector<WaterBoy*>& droplets, double pull, double angle);
    static void inGeyserVelocityMove(engine::physics::Vec2& velocity, double coefY);
    static double ballImpulseCoef(int state);
    static double ballImpulseLeftRightCoef(int state);
    static double ballImpulseJumpCoef(int state);
    static void bodyMove(engine::physics::Body& body, double step, double cap);
    static void bodyDoTurn(engine::physics::Body& body, double cx, double cy, double ic);

    // The physics step (one call of the repeating 1/48 s call).
    void physicsStep(double time, double iterCoef = 1);
    // The magnets' pull on one ball; no impulse for a ball at or inside the magnet.
    static void planetaryGravityBody(engine::physics::Body& magnet, engine::physics::Body& ball, double deltaTime,
                                     engine::physics::Vec2& closestA, engine::physics::Vec2& closestB,
                                     engine::physics::Body& samplePoint);
    static void updateGraphics(engine::physics::Body& body);
    static void updateGraphicsForBodyIterator(const std::vector<engine::physics::Body*>& bodies);
    // Brings the physics debug drawing in line with Options::DEBUG.
    void changeDebug();
    PhysicsDebugDraw* debugDraw() const { return debugDraw_.get(); }
    // The frame handler.
    void loop();
    double getLastGameTime() const { return lastGameTime; }

    // A delayed call on the framework clock that the level's disposal cancels.
    static void levelDelayCall(std::function<void()> call, double delay);

    // The level and hero state of this frame (the script's probe command).
    static engine::formats::Value probe();

    const std::string& gameModeType() const { return gameModeType_; }
    bool loadsBaseAsset() const { return needLoadBaseAsset_; }
    bool loadsMainAsset() const { return needLoadMainAsset_; }
    // The build has run (layers, world, readers).
    bool built() const { return built_; }
    engine::physics::World* space() const { return space_.get(); }
    Floor* floor() const;
    // Milliseconds of the build phases of the last build ("layers", "world", "objects", "controls",
    // "total") and of the first physics step after it ("firstStep", once it has run).
    const engine::formats::Value& buildTimes() const { return *buildTimes_; }
    // The same build ("total") and first step ("firstStep") in the frame thread's CPU time: what
    // the machine's load leaves out of the wall-clock figures.
    const engine::formats::Value& buildCpuTimes() const { return *buildCpuTimes_; }

    // Drops every static (tests, the process reset).
    static void resetStatics();

private:
    void removeDebugDraw();
    void onBaseLevelAssetInit();
    void applyLevelSettings();
    void loadMainLevelGroup();
    void onMainLevelAssetInit();
    // The cache-rebuild run: leaves this level (built or missing) for the next one.
    void nextInCacheRebuild(bool built);
    void listenOnce(void (Game::*step)());
    void buildLayers();
    void buildDrawing();
    void initGui();
    void buildWorld();
    FloorWorldLayers floorWorldLayers() const;
    void initObjects();
    void buildReaders();
    void initControls();
    void initStepMachines();
    void buildTilesGroups();
    void startSequence();
    void startAnimation();
    void initPhysics();
    void initStartPhysics();
    void removePhysics();
    void updateHeroCenterPosition();
    void updateAllPosition();
    void startMusic();
    // The phases of the disposal, in their order.
    void stopLevelTime();
    void disposeHud();
    void disposeContent();
    void disposeControls();
    void closeWindows();
    void disposeBackdrop();
    void disposeBodies();
    void disposeWorld();
    void disposeWorldLayers();
    static void runEndInit();

    std::string gameModeType_;
    bool needLoadBaseAsset_, needLoadMainAsset_;
    LevelRef level_;  // the level and mode of this visit, read once from Options::levelID
    bool built_ = false;
    double startLoadTime_ = 0;
    std::string prevBg_, prevArt_;
    // The level's objects that Game keeps itself, each filling its slot of Options.
    SlotOwner<engine::physics::World> space_;
    std::shared_ptr<engine::physics::Body> samplePoint_;
    engine::physics::Vec2 closestA_, closestB_;
    std::vector<std::pair<double, AngryWaterBoy*>> magnetEnemies_;  // the step's enemies by centre x, reused
    engine::runtime::Subscription physicsDelay_;                    // the physics step's repeating call
    double startOffsetPhysicsTime_ = 0, offsetPhysicsTime_ = 0, lastPhysicsTime_ = 0;
    std::unique_ptr<LevelBuilder> builder_;
    std::shared_ptr<Floor> floor_;
    SlotOwner<PauseManager> pauseManager_;
    SlotOwner<WorldScroller, IScroller> scroller_;
    engine::display::SpritePtr game_, gui_;
    std::shared_ptr<engine::display::Image> screenBg_, screenBgParalax_;
    std::array<engine::display::SpritePtr, LayerCount> layers_;
    std::shared_ptr<engine::display::TextField> timeText_;
    SlotOwner<PhysicsDebugDraw, PhysicsDebugDraw, std::shared_ptr<PhysicsDebugDraw>> debugDraw_;  // while DEBUG is on
    std::string nowTimeText_;
    EventCallback onLoadComplete_;
    engine::display::ListenerId frameListener_ = 0;
    bool frameAttached_ = false;
    // Objects from the constructor on.
    std::unique_ptr<engine::formats::Value> buildTimes_;
    std::unique_ptr<engine::formats::Value> buildCpuTimes_;

    // Music and end sounds.
    LevelMusic music_;

    // The level's end, in its order: stop the level, store the result, report the session,
    // open the window, play the end sounds.
    struct EndResult {
        bool isWin = false;
        LevelRef level;
        int time = 0;
        std::vector<std::string> atoms;
        LevelsModel::WinChange normal, smallLight;
    };
    void stopForEnd();
    EndResult storeResult(bool isWin);
    void reportSession(const EndResult& result);
    void openEndWindow(const EndResult& result, const std::string& loseMode);
    void playEndSounds(const EndResult& result);

    std::vector<engine::runtime::Subscription> delayedCalls_;
    bool endInitPending_ = false;
    bool firstStepDone_ = false;
    std::string moveType_;  // the player's last run direction, for the "Ice Slide" sound
    SlotOwner<Joystick, ControlScheme> joystick_;

    inline static Game* inst_ = nullptr;
    inline static std::shared_ptr<GameModeManager> gameModeManager_;
    inline static GameSession gameSession_;
    inline static std::shared_ptr<BottomPanel> bottomPanel_;
};

}  // namespace tristate
