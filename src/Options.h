#pragma once
// The one global registry of the game: constants, build switches, per-level
// tuning values, state flags, the run-wide models and managers, and the slots
// of the running level and its windows. Every slot is a plain static field,
// written by its owner and read directly by name.
//
// Options::init(stores) is the first statement of the start-up: it assigns the
// initial values and constructs the run-wide objects in their fixed order
// (gate manager, puzzle manager, levels, progress, gate, device, settings and
// flags models, configuration, counters), opening their stores in the given
// folder of stores. Options::resetStatics() drops everything and restores the
// initial values (tests; the end of the run). The utility functions are
// implemented in OptionsUtils.cpp.
//
// Slots are added with their classes: a slot whose class is not built yet
// does not exist.
//
// Run-wide objects are shared pointers owned by the registry. Level and window
// slots are non-owning: the level (or the screen) that fills a slot owns the
// object and empties the slot when it disposes of it; the level fills and
// empties its slots through the owners of OptionsSlot.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/utility/LevelRef.h"
#include "engine/formats/ValueFwd.h"
#include "engine/physics/Types.h"

namespace engine::runtime {
class LocalStores;
}
namespace engine::physics {
class World;
class Body;
class Compound;
class Joint;
class PivotJoint;
class DistanceJoint;
class LineJoint;
class WeldJoint;
class InteractionListener;
class PreListener;
}  // namespace engine::physics
namespace engine::display {
class DisplayObject;
class MovieClip;
class Texture;
class Bitmap;
}  // namespace engine::display
namespace engine::skeleton {
class AnimationState;
enum class TrackEventType;
}  // namespace engine::skeleton
namespace engine::skeletondisplay {
class SkeletonDisplay;
}  // namespace engine::skeletondisplay
namespace engine::tween {
class PropertyTarget;
}

namespace tristate {

// Run-wide objects.
class BlockerManager;
class PuzzleManager;
class LevelsModel;
class ProgressModel;
class BlockerModel;
class DeviceModel;
class SettingsModel;
class InfoModel;
class ConfigModel;
class ResoursesModel;
class VersionModel;
class EventStatisticManager;
class PuzzleModel;
class NotificationsManager;
class FBManager;
class LocalizationManager;

// Objects of the running level.
class PhysicsDebugDraw;
class PauseManager;
class Floor;
class WaterBoy;
class WaterTermometr;
class ControlScheme;
class TutorialStepManager;
class HintStepManager;
class IScroller;
class SVGFormat;
class TilesGroup;
class DirtyTilesGroup;
class SomeWaterBoyLayer;
class AngryWaterBoyLayer;
class MagnetBodyLayer;
class StickyLayer;
class SmallLightLayer;
class PuzzlesLayer;
class SpiderNetLayer;
class SoundHeadLayer;
class BigWaterLayer;
class ToWaterLayer;
class CheckPointLayer;
class HeroStartLayer;
class GeyserLayer;
class HOPointLayer;
class NPCLayer;
class TutorialLayer;
class HintNewLayer;
class SVGStrokeLayer;
class SVGGraphicsLayer;

// Windows and screens.
class WinWindow;
class LoseWindow;
class PauseWindow;
class StartWindow;
class NoLevelWindow;
class SoundHeadUI;
class TutorialWindow;

class Options {
public:
    Options() = delete;

    // ---- start-up and tests -------------------------------------------------
    // Assigns the initial values and constructs the run-wide objects in order.
    // A second call first resets.
    static void init(engine::runtime::LocalStores& stores);
    // Drops every run-wide object, empties every slot and restores the initial values.
    static void resetStatics();
    // Empties every level slot (counts to 0, lists emptied). A level's own disposal empties
    // each slot as it releases the object there (OptionsSlot.h).
    static void resetLevelSlots();
    static bool initialised() { return stores != nullptr; }
    // The folder of stores given to init: start-up creates the later models in it.
    inline static engine::runtime::LocalStores* stores = nullptr;

    // ---- constants ----------------------------------------------------------
    static constexpr double DOUBLE_PI = 6.283185307179586;
    static constexpr double HALF_PI = 1.5707963267948966;
    static constexpr double HALF_HALF_PI = 0.7853981633974483;
    static constexpr double ANGLE_TO_RADIANS = 0.017453292519943295;
    static constexpr double RADIANS_TO_ANGLE = 57.29577951308232;
    static constexpr bool NEED_TUTORIAL = true;
    static constexpr double DEFAULT_STOP_COEF_X = 0.25;
    static constexpr std::string_view PINK_TEXTURE = "pink";
    static constexpr std::string_view GREEN_TEXTURE = "green";
    static constexpr std::string_view GREEN_NIGHT_TEXTURE = "green_night";
    static constexpr std::string_view LAB_TEXTURE = "lab";
    static constexpr std::string_view BLUE_TEXTURE = "blue";
    static constexpr std::string_view CAVE_TEXTURE = "cave";
    static constexpr std::string_view CAVE_NIGHT_TEXTURE = "cave_night";
    // Named values kept for the level documents' vocabulary; nothing reads them.
    static constexpr double CENTIMETERS_PER_INCH = 2.54;
    static constexpr double DPI_DELTA = 1;
    static constexpr bool DEBUG_SVG = false;
    static constexpr bool CONSOLE_ON = false;
    static constexpr bool NEED_CHEAT_PANEL = true;
    static constexpr double TIME_TO_SENSOR_ON = 1.5;
    static constexpr double TIME_TO_ACTIVATE_AGGREGATE_UP_SENSOR = 4;
    static constexpr double TIME_TO_ACTIVATE_AGGREGATE_DOWN_SENSOR = 7;
    static constexpr double WAIT_TO_WATER = 1.5;

    // ---- per-level tuning values (written once the level document is read) --
    struct Vector {
        double x = 0;
        double y = 0;
    };
    inline static std::string bgGameTexture = "green";
    inline static double TIME_TO_ACTIVATE_FIRE_SENSOR = 0.1;  // seconds
    inline static double TIME_TO_ACTIVATE_ICE_SENSOR = 0.1;   // seconds
    inline static Vector START_VELOCITY_VEC_GAS{0, -200};
    inline static Vector FORCE_VEC_GAS{0, -40};
    // Applies the level document's metadata description d (a JSON object, or
    // null when the level has none) to the five values above, by the default
    // rules of valueOrDefault and valueOrDefaultString.
    static void applyLevelDescription(const engine::formats::Value& description);

    // ---- current ids ----------------------------------------------------------
    // The level last started in this run and its mode; level 0 before any.
    inline static LevelRef levelID{};
    inline static std::optional<std::string> chapterID;
    inline static std::optional<std::string> scienceID;
    inline static std::optional<std::string> artNameID;
    inline static std::optional<std::string> deviceID;

    // ---- state flags ----------------------------------------------------------
    inline static bool inGame = false;
    inline static bool isEnd = false;
    inline static bool inPause = false;
    inline static bool isTurnDo = false;
    inline static bool isShowWindow = true;
    inline static bool cameraToHero = true;
    inline static bool needFireflyTutorial = false;
    inline static std::int32_t countGame = 0;
    inline static bool isResetLevels = false;
    inline static bool isDebugScroller = false;
    inline static bool DEBUG = false;

    // ---- build switches -------------------------------------------------------
    inline static std::string joystickID = "swipes";
    inline static std::string buttonJoystickID = "alwaysVisible";
    inline static bool needShowBlocker = false;
    inline static bool needLockWithBlocker = true;
    inline static bool needCups = false;
    inline static bool noNeedUI = false;
    inline static bool needShowStats = false;
    inline static bool rayIsConus = true;
    inline static bool isOnGrav = false;
    inline static bool isPuzzleMode = true;

    // ---- run-wide objects -----------------------------------------------------
    inline static std::shared_ptr<BlockerManager> blockerManager;
    inline static std::shared_ptr<PuzzleManager> puzzleManager;
    inline static std::shared_ptr<LevelsModel> levelsModel;
    inline static std::shared_ptr<ProgressModel> progressModel;
    inline static std::shared_ptr<BlockerModel> blockerModel;
    inline static std::shared_ptr<DeviceModel> deviceModel;
    inline static std::shared_ptr<SettingsModel> settingsModel;
    inline static std::shared_ptr<InfoModel> infoModel;
    inline static std::shared_ptr<ConfigModel> configModel;
    inline static std::shared_ptr<ResoursesModel> resoursesModel;
    inline static std::shared_ptr<VersionModel> versionModel;
    inline static std::shared_ptr<EventStatisticManager> eventStatisticManager;
    inline static std::shared_ptr<PuzzleModel> puzzleModel;
    inline static std::shared_ptr<NotificationsManager> notificationsManager;
    inline static std::shared_ptr<FBManager> fbManager;
    inline static std::shared_ptr<LocalizationManager> localization;

    // ---- level slots (non-owning; null while no level runs) --------------------
    inline static engine::physics::World* space = nullptr;
    inline static PhysicsDebugDraw* debug = nullptr;
    inline static PauseManager* pauseManager = nullptr;
    inline static Floor* floor = nullptr;
    inline static WaterBoy* waterBoy = nullptr;
    inline static WaterTermometr* waterBoyTermometr = nullptr;
    inline static ControlScheme* mainJoystick = nullptr;
    inline static TutorialStepManager* tutorialStepManager = nullptr;
    inline static HintStepManager* hintStepManager = nullptr;
    inline static IScroller* scroller = nullptr;
    inline static SVGFormat* svgFormat = nullptr;
    inline static std::vector<std::shared_ptr<engine::physics::Body>> magnetArr;
    inline static std::vector<TilesGroup*> tilesGroupArr;
    inline static std::int32_t tilesGroupLength = 0;
    inline static std::vector<DirtyTilesGroup*> dirtyTilesGroupArr;
    inline static std::int32_t dirtyTilesGroupLength = 0;

    inline static SomeWaterBoyLayer* someWaterBoyLayer = nullptr;
    inline static AngryWaterBoyLayer* angryWaterBoyLayer = nullptr;
    inline static MagnetBodyLayer* magnetBodyLayer = nullptr;
    inline static StickyLayer* stickyLayer = nullptr;
    inline static SmallLightLayer* smallLightLayer = nullptr;
    inline static PuzzlesLayer* puzzlesLayer = nullptr;
    inline static SpiderNetLayer* spiderNetLayer = nullptr;
    inline static SoundHeadLayer* headSoundLayer = nullptr;
    inline static BigWaterLayer* bigWaterLayer = nullptr;
    inline static ToWaterLayer* toWaterLayer = nullptr;
    inline static CheckPointLayer* checkPointLayer = nullptr;
    inline static HeroStartLayer* heroStartLayer = nullptr;
    inline static GeyserLayer* geyserLayer = nullptr;
    inline static HOPointLayer* hoPointLayer = nullptr;
    inline static NPCLayer* npcLayer = nullptr;
    inline static TutorialLayer* tutorialLayer = nullptr;
    inline static HintNewLayer* hintLayer = nullptr;

    inline static SVGStrokeLayer* svgGrassStrokeLayer = nullptr;
    inline static SVGStrokeLayer* svgGrassStrokeLayerBack = nullptr;
    inline static SVGStrokeLayer* svgGrassStroke2Layer = nullptr;
    inline static SVGStrokeLayer* svgGrassStroke2LayerBack = nullptr;
    inline static SVGStrokeLayer* svgBarkStrokeLayer = nullptr;
    inline static SVGStrokeLayer* svgBarkStrokeBgLayer = nullptr;
    inline static SVGStrokeLayer* svgDirtyDeathStrokeLayer = nullptr;
    inline static SVGStrokeLayer* svgIceStrokeLayer = nullptr;
    inline static SVGStrokeLayer* svgIceStrokeLayerBack = nullptr;
    inline static SVGStrokeLayer* svgIceStrokeLayerFront = nullptr;

    inline static SVGGraphicsLayer* svgFloorLayer = nullptr;
    inline static SVGGraphicsLayer* svgFloorFrontLayer = nullptr;
    inline static SVGGraphicsLayer* svgWoodLayer = nullptr;
    inline static SVGGraphicsLayer* svgWoodFrontLayer = nullptr;
    inline static SVGGraphicsLayer* svgBgWoodLayer = nullptr;
    inline static SVGGraphicsLayer* svgBgFloorLayer = nullptr;
    inline static SVGGraphicsLayer* svgSpongeLayer = nullptr;
    inline static SVGGraphicsLayer* svgSpongeBgLayer = nullptr;
    inline static SVGGraphicsLayer* svgDirtyDeathLayer = nullptr;

    // ---- window and screen slots (non-owning) --------------------------------
    inline static WinWindow* winWindow = nullptr;
    inline static LoseWindow* loseWindow = nullptr;
    inline static PauseWindow* pauseWindow = nullptr;
    inline static StartWindow* startWindow = nullptr;
    inline static NoLevelWindow* noLevelWindow = nullptr;
    // The talking head through which level play speaks: the top panel's head while
    // a level runs (the panel fills and clears the slot).
    inline static SoundHeadUI* soundHeadUI = nullptr;
    // The chapter intro window over a level that belongs to a chapter (the level fills
    // and clears the slot).
    inline static TutorialWindow* tutorialWindow = nullptr;
    inline static SVGFormat* svgMenu = nullptr;

    // ---- utility functions (OptionsUtils.cpp) ----------------------------------
    using Value = engine::formats::Value;

    // Platform tests on the runtime's manufacturer text.
    static bool isOnComputer();  // contains "Windows"
    static bool isOnIOS();       // contains "iOS"
    static bool isOnAndroid();   // contains "Android"
    static bool isOnDevice();    // iOS or Android

    // The level after levelID, in the normal mode (level 1 before any level).
    static LevelRef nextLevel();
    static double getSec(double seconds);
    static std::string doubleDigitFormat(std::uint32_t num);
    // The same for a real, converted to an unsigned 32-bit number first (fraction dropped).
    static std::string doubleDigitFormat(double num);
    // "mm:ss", or "h:mm:ss" from one hour on; fractions are dropped, negatives give "00:00".
    static std::string convertToHHMMSS(double seconds);
    static bool haveString(const std::optional<std::string>& text);
    static bool haveString(std::string_view text) { return !text.empty(); }

    // Script truthiness of a document value: not null, false, 0, NaN or "".
    static bool isTruthy(const Value& value);
    static bool isTrueParam(const Value& value);
    static double valueOrDefault(const Value& value, double fallback);
    static std::string valueOrDefaultString(const Value& value, std::string_view fallback);
    // The decimal number at the start of a text (blanks skipped), or NaN.
    static double parseFloat(std::string_view text);
    // The whole decimal number at the start of a text (blanks skipped, sign allowed), or NaN.
    static double parseInt(std::string_view text);

    // Random ranges on the current runtime's seedable random source.
    static double randomMinMax(double min, double max);
    static double randomMinMaxNumber(double min, double max);
    static double getMaxIntRandom();
    // An id of the device-id form: hex "-" decimal "-" hex of three getMaxIntRandom draws.
    static std::string getID();

    static double normalAngle(double angle);
    static bool isEquivalent(double a, double b);
    static double minMaxValue(double value, double min, double max);
    static double newValueRange(double t, double newMin, double newMax);
    static double valueInMinMax(double value, double min, double max);
    static double length(double x, double y);
    static double length2(double x1, double y1, double x2, double y2);
    static bool isEven(double value);

    // Asks the runtime to collect garbage now.
    static void gc();

    // Placement of a picture or skeleton on a placed level object: the object's
    // size, offset (changed in place: rotated and corner-corrected, so it is
    // applied once per object) and document matrix give the position, rotation
    // and mirror signs. The display side (centring the pivot, sizing and
    // scaling the picture) applies the result.
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    struct Placement {
        double x = 0, y = 0;
        double rotation = 0;
        double signX = 1, signY = 1;
    };
    static Placement placeOnObject(double w, double h, Vector& offset, const Matrix& matrix);
    // The rotation of an object's matrix, atan(-c / d), within [-pi/2, pi/2]: a d
    // of 0 is a quarter turn by the sign of -c (whatever the sign of the zero),
    // and c and d both 0 give 0. Pictures and their fitted shapes share it.
    static double matrixRotation(double c, double d);

    // ---- display, GPU and release helpers (OptionsRelease.cpp) -----------------
    // Every helper accepts null and then does nothing. The physics ones also do
    // nothing while no physics world exists (space is null). "Tweens of" an object
    // are those of the tweening library and of the display framework's clock whose
    // target (or holder) is that object.

    // Places a picture and/or a skeleton display object on a placed level object of
    // size w x h with the given offset (changed in place, see placeOnObject) and
    // document matrix. A scale of 0 keeps the picture's scale after its resize (or
    // the animation's current scale). With both given, the animation is scaled to
    // cover the picture's placed size and the picture itself is left alone.
    static void applyTransform(engine::display::DisplayObject* image, double w, double h, Vector& offset, const Matrix& matrix,
                               double scaleX, double scaleY, engine::display::DisplayObject* animation = nullptr);

    // Copies the bitmap's pixels into the texture's pixel store (the renderer then
    // uploads them again). Nothing when the texture has no pixel store; a bitmap of
    // another size than the store is refused with a log line.
    static void updateTextureFromBitmapData(engine::display::Texture* texture, const engine::display::Bitmap* bitmap);

    // Removes the picture from its parent, disposing it when asked (also without a parent).
    static void removeImage(engine::display::DisplayObject* image, bool dispose = false);
    // Drops the clip's event listeners, stops it, takes it off the framework clock and
    // removes it from its parent (disposing when asked).
    static void removeFrameClip(engine::display::MovieClip* clip, bool dispose = false);
    // Releases a skeleton display object: its tweens stopped, off the framework clock
    // (when it is an animatable), its event listeners removed, then (when its animation
    // state is given) its tracks cleared and its four listener lists emptied, and at
    // last removed from its parent and disposed.
    static void removeSkeleton(engine::display::DisplayObject* skeleton, engine::skeleton::AnimationState* animation = nullptr);
    // The same for a skeleton of the display list, with its own animation state.
    static void removeSkeleton(engine::skeletondisplay::SkeletonDisplay* skeleton);
    // Empties one listener list of a skeleton's animation state.
    static void removeListeners(engine::skeleton::AnimationState* animation, engine::skeleton::TrackEventType type);
    // Takes each physics listener of the list out of its world, last entry first, then
    // empties the list (nothing while no physics world exists).
    static void removeListeners(std::vector<std::shared_ptr<engine::physics::InteractionListener>>* listeners);
    static void removeListeners(std::vector<std::shared_ptr<engine::physics::PreListener>>* listeners);

    // Detaches the body from its compound and its world (end events are reported before
    // this returns), clears its shapes and callback types and deletes every key of its
    // user data. The caller drops its reference.
    static void removeBody(engine::physics::Body* body);
    // removeBody for each body in order, then empties the list.
    static void removeBodyList(std::vector<std::shared_ptr<engine::physics::Body>>* bodies);
    // For each compound its bodies are removed and its body list emptied; then the list is emptied.
    static void removeCompoundList(std::vector<std::shared_ptr<engine::physics::Compound>>* compounds);
    // Removes the compound's bodies; when it belongs to a parent compound the parent is
    // removed the same way (up the chain); then the child compounds' bodies are removed
    // and the child list emptied, the joint list emptied, and the compound leaves its world.
    static void removeCompound(engine::physics::Compound* compound);
    // Stop the joint's tweens (a pivot joint's anchor tweens too) and clear its compound,
    // world and both bodies.
    static void removePivotJoint(engine::physics::PivotJoint* joint);
    static void removeDistanceJoint(engine::physics::DistanceJoint* joint);
    static void removeLineJoint(engine::physics::LineJoint* joint);
    static void removeWeldJoint(engine::physics::WeldJoint* joint);

    // Tween targets of a joint: the tweening library moves PropertyTargets, so a
    // joint's "frequency" and "damping", and the "x" and "y" of a pivot joint's anchor
    // (1 or 2), are tweened through adapters kept per joint. The joint removal helpers
    // stop these tweens and drop the adapters; an adapter of a released joint writes nothing.
    static engine::tween::PropertyTarget& jointTweenTarget(const std::shared_ptr<engine::physics::Joint>& joint);
    static engine::tween::PropertyTarget& anchorTweenTarget(const std::shared_ptr<engine::physics::PivotJoint>& joint,
                                                            int anchor);
    // Drops every adapter (tests; the end of the run).
    static void resetJointTweenTargets();

    // Sets the velocity of each ball body (last to first) and then of the sensor body.
    static void applyVelocityToBalls(const std::vector<std::shared_ptr<engine::physics::Body>>& balls,
                                     engine::physics::Body* sensor, engine::physics::Vec2 velocity);
    // The same for a droplet: its ball list `ballBodyList` and its centre body `ballSensor`.
    template <class Droplet>
    static void applyVelocityToWaterBoy(Droplet* droplet, engine::physics::Vec2 velocity) {
        if (!droplet) return;
        applyVelocityToBalls(droplet->ballBodyList, bodyOf(droplet->ballSensor), velocity);
    }

private:
    static engine::physics::Body* bodyOf(engine::physics::Body* body) { return body; }
    static engine::physics::Body* bodyOf(const std::shared_ptr<engine::physics::Body>& body) { return body.get(); }
    static void removeJoint(engine::physics::Joint* joint);
    static void assignInitialValues();
};

}  // namespace tristate
