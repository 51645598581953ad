#pragma once
// The level's static geometry: stacks the drawing layers into the world layers, places the
// pictures and pushable objects of the document's "Objects" layer, gives them their shapes
// from the physic templates, adds the terrain shapes of the level's floor physic file,
// surrounds the level with a border and then calls the level back. The whole build runs
// in create(): construct with BaseObject::create<Floor>(context, callback).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "com/utility/LevelRef.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Texture.h"
#include "engine/formats/Value.h"
#include "game/Objects/ImageIsoObject.h"
#include "game/Objects/floor/InGameObject.h"

namespace tristate {

class SVGFormat;
class SVGGraphicsLayer;
class SVGStrokeLayer;
class WheelAnimator;

// The world layers the floor fills (the level's getters); a null layer takes nothing.
struct FloorWorldLayers {
    engine::display::DisplayObjectContainer* bgLayer = nullptr;
    engine::display::DisplayObjectContainer* floorLayer = nullptr;
    engine::display::DisplayObjectContainer* floorFrontLayer = nullptr;
    engine::display::DisplayObjectContainer* spongeLayer = nullptr;
    engine::display::DisplayObjectContainer* dirtyDeathLayer = nullptr;
    engine::display::DisplayObjectContainer* objectsBackLayer = nullptr;
    engine::display::DisplayObjectContainer* objectsInFloorLayer = nullptr;
    engine::display::DisplayObjectContainer* objectsLayer = nullptr;
    engine::display::DisplayObjectContainer* objectsAheadLayer = nullptr;
    engine::display::DisplayObjectContainer* objectsAnimLayer = nullptr;
};

// The level's drawing layers (the fill and stroke slots of the level); null ones are skipped.
struct FloorDrawingLayers {
    SVGGraphicsLayer* bgFloor = nullptr;     // "Bg"
    SVGGraphicsLayer* bgWood = nullptr;      // "WoodBg"
    SVGGraphicsLayer* spongeBg = nullptr;    // "Sponge", background texture
    SVGStrokeLayer* barkBg = nullptr;        // "BarkBg"
    SVGGraphicsLayer* woodFront = nullptr;   // "WoodFront"
    SVGGraphicsLayer* floorFront = nullptr;  // "FloorFront"
    SVGStrokeLayer* grass2Back = nullptr;    // "Grass2Back"
    SVGGraphicsLayer* wood = nullptr;        // "Wood"
    SVGStrokeLayer* bark = nullptr;          // "Bark"
    SVGGraphicsLayer* floor = nullptr;       // "Floor"
    SVGStrokeLayer* grass2 = nullptr;        // "Grass2"
    SVGGraphicsLayer* sponge = nullptr;      // "Sponge"
    SVGGraphicsLayer* dirtyDeath = nullptr;  // "DirtyDeath"
};

// What the floor takes from the level while it is built.
struct FloorContext {
    const SVGFormat* document = nullptr;
    std::string artSet;  // "", "Cave", "Lab", ...
    LevelRef level{1};
    std::string appDir;  // the application directory (holds assets/)
    // A picture of an atlas, or null.
    std::function<engine::display::TexturePtr(const std::string& atlas, const std::string& name)> picture;
    // A looping skeleton animation of the data "Anim" + animId playing animName on track 0
    // (atlas "AnimationObjects"), or null when the data or the animation is missing.
    std::function<engine::display::DisplayObjectPtr(const std::string& animId, const std::string& animName)> loopAnimation;
    // The animation of a stone wheel (its skeleton), or null for none.
    std::function<std::shared_ptr<WheelAnimator>()> wheelAnimator;
    // The shared load counter: one load up while the file is read, one down after.
    std::function<void()> loadStarted, loadFinished;
    FloorWorldLayers world;
    FloorDrawingLayers drawing;
    // Trace the drawn terrain and rewrite the floor physic file first (Windows desktops).
    bool rewritePhysicFile = false;
};

class Floor : public ImageIsoObject {
public:
    using Callback = std::function<void()>;

    Floor(FloorContext context, Callback callback = nullptr, std::string bodyName = "Floor");
    ~Floor() override;

    void initGraphics() override;
    void initBody() override;
    void dispose() override;

    // Applies the floor physic file's content (null: no terrain shapes), adds the border
    // and the floor body and calls back.
    void onResult(const engine::formats::Value* content);
    // The sensor of a breakable picture: a static body at (x, y) turned by rotation, one
    // sensor rectangle 0.4 width × 0.7 height.
    std::shared_ptr<engine::physics::Body> addInObjectSensor(double x, double y, double width, double height, double rotation,
                                                             InGameObject& placed);
    // Takes the held solid shapes of placed object i out of the floor body.
    void removeInGameObject(int i);

    // Tracing draws the terrain into one bitmap of the document's size: a side
    // beyond MAX_TRACE_SIDE or more than MAX_TRACE_PIXELS pixels is refused.
    static constexpr double MAX_TRACE_SIDE = 16384;
    static constexpr double MAX_TRACE_PIXELS = 64.0 * 1024 * 1024;
    // The content of a floor physic file traced from the drawn terrain (the desktop
    // writer): an object; an empty one for a size of no positive width or height,
    // and null, with a log line, for a size beyond the tracing limits.
    static engine::formats::Value traceFloorPhysic(const FloorDrawingLayers& drawing, double width, double height);

    const std::map<int, std::shared_ptr<InGameObject>>& inGameObjects() const { return _inGameObjects; }
    const std::shared_ptr<engine::physics::Body>& border() const { return _bodyBorder; }
    int maxCount() const { return _maxCount; }

private:
    void initSVG();
    void placePicture(InGameObject& record);
    void placeAnimation(InGameObject& record, engine::display::DisplayObject& anim, double scaleX, double scaleY);

    FloorContext context_;
    std::map<int, std::shared_ptr<InGameObject>> _inGameObjects;
    std::shared_ptr<engine::physics::Body> _bodyBorder;
    std::string _bodyName;
    double _mainWidth = 0, _mainHeight = 0;
    double offsetXFloor = 0, offsetYFloor = 0;
    int _maxCount = 0;
    Callback _callback;
};

}  // namespace tristate
