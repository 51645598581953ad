#pragma once
// The record of one object placed on the level's "Objects" layer: its names, placement,
// display part, the solid shapes a breakable object keeps in the floor body, its pushable
// object and the sensor over a breakable picture.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Quad.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "events/EventCallback.h"
#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

class SampleObj;

struct InGameObject {
    static constexpr int allCount = 0;
    static constexpr int pullCount = 0;

    InGameObject() = default;
    ~InGameObject();
    InGameObject(const InGameObject&) = default;
    InGameObject& operator=(const InGameObject&) = default;
    // A new record, registered with the level's pause registry (when one exists) so that
    // its animation pauses with the level; dispose unregisters it.
    static std::shared_ptr<InGameObject> getInGameObject();

    int i = 0;
    std::optional<std::string> animId;
    std::string graphName;
    std::string physicName;
    std::optional<std::string> nameObj;  // physics name finally used
    engine::physics::Vec2 offset;        // the element's x and y (rewritten by the placement)
    engine::physics::Vec2 size;          // width, height
    Matrix matrix;                       // the element's full transform
    std::string layer = "floor";
    std::shared_ptr<engine::display::Image> image;
    engine::display::DisplayObjectPtr anim;
    bool canDestroy = false;
    std::optional<std::string> destroyId;
    std::vector<std::shared_ptr<engine::physics::Shape>> shapeList;
    std::shared_ptr<SampleObj> sampleObj;
    std::shared_ptr<engine::physics::Body> sensor;
    std::optional<std::string> objType;
    bool isHide = false;
    bool needHide = false;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    bool isDisposed() const { return isDispose_; }
    // Pauses and resumes the record's animation (time scale 0 and 1): the looping
    // animation of an "animBase" element or the skeleton of a stone wheel.
    void onPauseAnim();
    void onResumeAnim();
    // Releases picture, animation, pushable object and sensor. A second call does nothing.
    void dispose();
    InGameObject* doNoDispose() {
        isDispose_ = false;
        return this;
    }

private:
    bool isDispose_ = false;
    EventCallback pauseHandler_, resumeHandler_;
};

}  // namespace tristate
