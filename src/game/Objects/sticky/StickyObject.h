#pragma once
// A sticky zone: a static fluid box (density 0.5, viscosity 150) at a rect's centre,
// turned by its rotation. Droplet balls inside are slowed by its drag, whatever their
// state, and each ball inside carries one more webJump mark, which makes the level's
// jump on that ball 3.45 times as strong (a web's sticky strip sets the same mark).
#include <memory>

#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "events/Subscription.h"

namespace tristate {

class RectModelNew;

// Adds delta to a droplet ball shape's webJump mark (a missing mark counts as 0).
void addWebJump(engine::physics::Shape& ball, int delta);

class StickyObject {
public:
    inline static int ALL_THIS_QUANTITY = 0;
    static constexpr double DENSITY = 0.5, VISCOSITY = 150;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    // Builds the zone in Options::space; with isInitListener its two fluid listeners mark
    // the balls of the player and of enemy droplets.
    explicit StickyObject(const RectModelNew& rectModel, bool isInitListener = false);
    ~StickyObject();
    StickyObject(const StickyObject&) = delete;
    StickyObject& operator=(const StickyObject&) = delete;
    void dispose();

    int thisQuantity() const { return _thisQuantity; }
    std::shared_ptr<engine::physics::Body> stickyBody;
    std::shared_ptr<engine::physics::Polygon> polygon;

private:
    void onSticky(const engine::physics::InteractionCallback& cb, int delta) const;
    int _thisQuantity;
    Subscription _stickyBeginListener, _stickyEndListener;
    bool _disposed = false;
};

// A to-water zone: a static sensor box with the level border's callback type and no
// listener of its own; the droplets' border reaction sends a droplet back to water.
class ToWaterObj {
public:
    ToWaterObj(double x, double y, double width, double height, double rotation);
    ~ToWaterObj();
    ToWaterObj(const ToWaterObj&) = delete;
    ToWaterObj& operator=(const ToWaterObj&) = delete;
    void dispose();

    double x, y, width, height, rotation;
    std::shared_ptr<engine::physics::Body> body;
};

// A static anchor body kind that no level places: one fluid strip of the given width
// and 10 high just above the body's origin. It never enters the world by itself.
class PhysicalAnchor {
public:
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    explicit PhysicalAnchor(double width);
    ~PhysicalAnchor();
    PhysicalAnchor(const PhysicalAnchor&) = delete;
    PhysicalAnchor& operator=(const PhysicalAnchor&) = delete;
    const std::shared_ptr<engine::physics::Body>& body() const { return _body; }
    int thisQuantity() const { return _thisQuantity; }
    void dispose();

private:
    std::shared_ptr<engine::physics::Body> _body;
    int _thisQuantity;
};

}  // namespace tristate
