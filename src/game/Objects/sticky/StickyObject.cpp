/*
 * Builds static bodies with at most one shape each and keeps count, on droplet balls, of the
 * marking zones they are in. A zone's shape is fully set up first, then zoneBody places it in
 * Options::space when there is one. Begin and end contacts run through onSticky into addWebJump as
 * +1 and -1. Teardown uses that same path a last time, so the body has to leave the world before
 * the listeners go.
 */
#include "game/Objects/sticky/StickyObject.h"

#include <string>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {

namespace physics = engine::physics;

// The mark is a count and not a flag, so overlapping zones work: a ball entering a second zone
// goes from 1 to 2, and leaving one of them brings it back to 1, still marked.
void addWebJump(physics::Shape& ball, int delta) {
    if (int* webJump = ball.userData().get<int>("webJump")) *webJump += delta;
    else ball.userData().set("webJump", delta);
}

namespace {

// A null shape still gives a body, so callers can hold and remove it like any other. The shape is
// attached before the body joins the world.
std::shared_ptr<physics::Body> zoneBody(double x, double y, double rotation, const std::shared_ptr<physics::Polygon>& shape) {
    auto body = physics::Body::make(physics::BodyType::Static, {x, y});
    body->setRotation(rotation);
    if (shape) body->addShape(shape);
    if (Options::space) Options::space->add(body);
    return body;
}

void logEmpty(const char* kind, double w, double h) {
    engine::logLine(std::string("[") + kind + "] a zone of " + std::to_string(w) + " x " + std::to_string(h) +
                    " has no area: it acts on nothing");
}

}  // namespace

StickyObject::StickyObject(const RectModelNew& m, bool isInitListener) : _thisQuantity(++ALL_THIS_QUANTITY) {
    polygon = physics::Polygon::box(m.width, m.height);
    if (polygon) {
        polygon->setFluidEnabled(true);
        polygon->setFluidDensity(DENSITY);
        polygon->setViscosity(VISCOSITY);
        polygon->cbTypes().add(EnumCbType::STICKY_WEB_TYPE);
        polygon->userData().set("thisQuantity", _thisQuantity);
        polygon->setOwner(this);
    } else {
        logEmpty("StickyObject", m.width, m.height);
    }
    stickyBody = zoneBody(m.x, m.y, m.rotation, polygon);
    // Without listeners the zone still drags, since that comes from the fluid shape alone; it just
    // sets no marks.
    if (!isInitListener) return;
    const physics::OptionType balls{EnumCbType::WATER_TYPE, EnumCbType::ANGRY_WATER_TYPE};
    const physics::OptionType zone{EnumCbType::STICKY_WEB_TYPE};
    if (!Options::space) return;
    // The balls are the first option and the zone the second, which is why onSticky takes shape1
    // as the ball and shape2 as the zone.
    _stickyBeginListener = Options::space->subscribe(
        physics::InteractionListener::make(physics::CbEvent::Begin, physics::InteractionType::Fluid, balls, zone, {nullptr, this},
                                           [this](const physics::InteractionCallback& cb) { onSticky(cb, 1); }));
    _stickyEndListener = Options::space->subscribe(
        physics::InteractionListener::make(physics::CbEvent::End, physics::InteractionType::Fluid, balls, zone, {nullptr, this},
                                           [this](const physics::InteractionCallback& cb) { onSticky(cb, -1); }));
}

StickyObject::~StickyObject() { dispose(); }

// The listeners match by callback type, so two listening zones both hear of a ball entering either
// one; without the identity test that single entry would add 2.
void StickyObject::onSticky(const physics::InteractionCallback& cb, int delta) const {
    if (!cb.shape1 || !cb.shape2) return;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    // Webs' sticky strips carry this type and count their ids from 1 too: the shape must be this zone's.
    if (id && *id == _thisQuantity && cb.shape2->body() == stickyBody.get()) addWebJump(*cb.shape1, delta);
}

// The body leaves first, while the end listener still hears it: the balls inside lose
// this zone's mark.
void StickyObject::dispose() {
    if (_disposed) return;
    polygon.reset();
    if (stickyBody) Options::removeBody(stickyBody.get());
    // Cleared only after the removal, because onSticky compares the contact's body with this
    // pointer: reset earlier, the -1 would be dropped and the ball would stay marked.
    stickyBody.reset();
    _disposed = true;
    _stickyBeginListener.reset();
    _stickyEndListener.reset();
}

ToWaterObj::ToWaterObj(double ax, double ay, double w, double h, double r) : x(ax), y(ay), width(w), height(h), rotation(r) {
    auto shape = physics::Polygon::box(w, h);
    if (shape) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::LEVEL_BORDER_TYPE);
    } else {
        logEmpty("ToWaterObj", w, h);
    }
    body = zoneBody(x, y, rotation, shape);
}

ToWaterObj::~ToWaterObj() { dispose(); }

// The null test lets the destructor follow an explicit dispose.
void ToWaterObj::dispose() {
    if (body) Options::removeBody(body.get());
    body.reset();
}

PhysicalAnchor::PhysicalAnchor(double width) : _thisQuantity(++ALL_THIS_QUANTITY) {
    _body = physics::Body::make(physics::BodyType::Static);
    // For a width of 40 the strip spans x from -20 to 20 and y from -10 to 0.
    if (auto shape = physics::Polygon::rect(-width / 2, -10, width, 10)) {
        shape->setFluidEnabled(true);
        shape->setFluidDensity(StickyObject::DENSITY);
        shape->setViscosity(StickyObject::VISCOSITY);
        shape->cbTypes().add(EnumCbType::PHYSICAL_ANCHOR_TYPE);
        shape->userData().set("thisQuantity", _thisQuantity);
        _body->addShape(shape);
    }
}

PhysicalAnchor::~PhysicalAnchor() { dispose(); }

void PhysicalAnchor::dispose() {
    if (_body) Options::removeBody(_body.get());
    _body.reset();
}

}  // namespace tristate
