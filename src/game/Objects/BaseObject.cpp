/*
 * Ties a display object to a physics body or compound and manages the life of both. construct runs
 * the hooks once, after the object is owned by a shared pointer, and dispose takes the physics
 * part apart before the display part. The graphic and the object's name are kept in the body's
 * user data, so they exist only while there is a body and vanish when its user data is cleared.
 */
#include "game/Objects/BaseObject.h"

#include "constants/MaterialType.h"
#include "engine/physics/Shape.h"
#include "game/Objects/LevelPhysics.h"

namespace tristate {

namespace {
const std::string kGraphic = "graphic";
const std::string kName = "name";

// The body leaves its compound before its world is cleared, and only then loses shapes, types and
// user data. Clearing the user data also drops the references stored there, such as the graphic.
void removeBody(engine::physics::Body& body) {
    if (auto* compound = body.compound()) compound->removeBody(body);
    body.setWorld(nullptr);
    body.clearShapes();
    body.cbTypes().clear();
    body.userData().clear();
}

// Works from the leaves up: nested compounds first, then the bodies, then the compound itself.
// Both lists are copied because each removal changes the compound's own list, and the copies keep
// the elements alive during the loop.
void removeCompound(engine::physics::Compound& compound) {
    std::vector<std::shared_ptr<engine::physics::Compound>> children = compound.compounds();
    for (auto& child : children) removeCompound(*child);
    std::vector<std::shared_ptr<engine::physics::Body>> bodies = compound.bodies();
    for (auto& body : bodies) removeBody(*body);
    compound.clearBodies();
    compound.clearCompounds();
    compound.clearJoints();
    if (auto* parent = compound.parent()) parent->removeCompound(compound);
    compound.setWorld(nullptr);
}
}  // namespace

BaseObject::BaseObject(std::string path, Vec2 position, bool animate, Vec2 offset, MaterialPtr material, CompoundPtr compound)
    : _position(position),
      _animate(animate),
      _offset(offset),
      _path(std::move(path)),
      _compound(std::move(compound)),
      _material(material ? std::move(material) : MaterialType::BASE_MATERIAL) {}

BaseObject::~BaseObject() = default;

// _isLive is set before the hooks run, so a hook that asks isLive() gets true.
void BaseObject::construct() {
    if (constructed_) return;
    constructed_ = true;
    _isLive = true;
    initGraphics();
    initBody();
    initCompound();
    afterConstruct();
}

void BaseObject::initCompound() {
    if (_compound && LevelPhysics::space()) _compound->setWorld(LevelPhysics::space());
}

// The flag is set first, so a call that comes back here during the teardown ends at once. Bodies
// and compounds are taken apart only while a level world is set, so dispose objects before
// LevelPhysics::resetStatics. The _body and _compound pointers themselves are kept.
void BaseObject::dispose() {
    if (released_) return;
    released_ = true;
    _isLive = false;
    _offset = {};
    _collisionFilter.reset();
    _material.reset();
    _position = {};
    if (LevelPhysics::space()) {
        if (_body) removeBody(*_body);
        if (_compound) removeCompound(*_compound);
    }
    removeChildren(0, -1, true);
    removeFromParent(false);
    DisplayObjectContainer::dispose();
}

// The body gives up its own world before it joins the compound; initCompound is what places the
// compound in the level's world. Passing null just clears the stored compound and leaves the body
// as it is.
void BaseObject::setCompound(CompoundPtr compound) {
    _compound = std::move(compound);
    if (_body && _compound) {
        _body->setWorld(nullptr);
        _compound->addBody(_body);
    }
}

engine::display::DisplayObjectPtr BaseObject::graphic() const {
    if (!_body) return nullptr;
    auto* g = _body->userData().get<engine::display::DisplayObjectPtr>(kGraphic);
    return g ? *g : nullptr;
}

void BaseObject::setGraphic(engine::display::DisplayObjectPtr graphic) {
    if (_body) _body->userData().set(kGraphic, std::move(graphic));
}

std::string BaseObject::objectName() const {
    // Compounds carry no user data of their own here: the name lives on the body.
    if (!_body) return "";
    return _body->userData().value<std::string>(kName, "");
}

void BaseObject::setObjectName(const std::string& name) {
    if (_body) _body->userData().set(kName, name);
}

// Changes the filters the shapes already hold, so it must run after the shapes are added; a shape
// added later, or one without a filter, is not affected.
void BaseObject::collisionMaskGroup(std::uint32_t mask, std::uint32_t group) {
    if (!_body) return;
    for (auto& shape : _body->shapes()) {
        if (!shape->filter()) continue;
        shape->filter()->collisionMask = mask;
        shape->filter()->collisionGroup = group;
    }
}

void BaseObject::collisionGroup(std::uint32_t group) {
    if (!_body) return;
    for (auto& shape : _body->shapes())
        if (shape->filter()) shape->filter()->collisionGroup = group;
}

void BaseObject::collisionMask(std::uint32_t mask) {
    if (!_body) return;
    for (auto& shape : _body->shapes())
        if (shape->filter()) shape->filter()->collisionMask = mask;
}

}  // namespace tristate
