/*
 * Gives a pushable object its dynamic body and switches the body's material while water droplets
 * touch it. The body starts without shapes; once they have been added, updateAfterCreate either
 * ties the graphic to it or drops it. Three collision listeners report contacts by callback type,
 * ownsContact picks out this object's own, and contacts_ reduces them to one begin and one end.
 * The listeners capture a raw this, so they must leave the world before the object goes.
 */
#include "game/Objects/gameObjects/SampleObj.h"

#include <cmath>

#include "constants/EnumCbType.h"
#include "engine/runtime/Log.h"
#include "constants/MaterialType.h"
#include "engine/physics/Shape.h"
#include "game/Objects/LevelPhysics.h"
#include "managers/PauseManager.h"

namespace tristate {

using engine::physics::Body;
using engine::physics::CbEvent;
using engine::physics::InteractionCallback;
using engine::physics::InteractionListener;
using engine::physics::InteractionType;

// The counter is raised before it is read, so after 4 objects the next one gets number 5. Contacts
// are matched by this number.
SampleObj::SampleObj()
    : ImageIsoObject("", {}, false, {}, MaterialType::DYNAMIC_SMALL_WATER_MATERIAL->copy()), _thisQuantity(++ALL_THIS_QUANTITY) {
    // A pushable object has nothing of its own to freeze; it keeps the registry's protocol.
    PauseManager::add(pauseHandler_, resumeHandler_);
}

SampleObj::~SampleObj() { removeListeners(); }

// Writes the values into the material each shape already holds; shapes without one are skipped.
void SampleObj::setNewMaterial(Body& body, const engine::physics::Material& material) {
    for (auto& shape : body.shapes())
        if (shape->material()) shape->material()->assign(material);
}

void SampleObj::initCbType() {
    _body->cbTypes().add(EnumCbType::FLOOR_TYPE);
    _body->cbTypes().add(EnumCbType::DESTROY_WEB_TYPE);
    _body->cbTypes().add(EnumCbType::DYNAMIC_OBJ_TYPE);
}

// Without a world the body is still made, but it is not added anywhere. The "thisQuantity" entry
// must match what ownsContact reads.
void SampleObj::initBody() {
    _body = Body::make(engine::physics::BodyType::Dynamic);
    initCbType();
    _body->userData().set("thisQuantity", _thisQuantity);
    _body->setOwner(this);
    _body->userData().set("withRotation", true);
    if (auto* world = LevelPhysics::space()) world->add(_body);
}

void SampleObj::afterConstruct() {
    // The listener sets are completed after the hooks, which may have preset them.
    _cbTypes1.add(EnumCbType::DESTROY_WEB_TYPE);
    // Both sets must be filled before initListeners, which hands them to the listeners.
    _cbTypes2.add(EnumCbType::WATER_TYPE);
    initListeners();
    updatePosition();
}

// Runs once: listenersMade_ stays true after removeListeners, so a later call adds nothing. A call
// without a world leaves the flag unset and can be repeated.
void SampleObj::initListeners() {
    auto* world = LevelPhysics::space();
    if (!world || listenersMade_) return;
    listenersMade_ = true;
    listenerWorld_ = world;
    auto begin = InteractionListener::make(CbEvent::Begin, InteractionType::Collision, _cbTypes1, _cbTypes2, {this, nullptr},
                                           [this](const InteractionCallback& cb) {
                                               if (!ownsContact(cb)) return;
                                               // Only the first of overlapping contacts reaches the
                                               // handler. With two droplets the count goes 0, 1, 2,
                                               // 1, 0: begin fires on the first step and end on the
                                               // last.
                                               if (contacts_++ == 0) beginInteractionHandler(cb);
                                           });
    auto ongoing = InteractionListener::make(CbEvent::Ongoing, InteractionType::Collision, _cbTypes1, _cbTypes2, {this, nullptr},
                                             [this](const InteractionCallback& cb) {
                                                 if (ownsContact(cb)) ongoingInteractionHandler(cb);
                                             });
    auto end = InteractionListener::make(CbEvent::End, InteractionType::Collision, _cbTypes1, _cbTypes2, {this, nullptr},
                                         [this](const InteractionCallback& cb) {
                                             // An end without a counted begin is dropped, which
                                             // keeps the count from going below zero.
                                             if (!ownsContact(cb) || contacts_ == 0) return;
                                             if (--contacts_ == 0) endInteractionHandler(cb);
                                         });
    for (auto& l : {begin, ongoing, end}) {
        world->addListener(l);
        listeners_.push_back(l);
    }
}

// The listeners match callback types, not one body, so contacts of other pushable objects arrive
// here too. The body comes from the first interactor, or from its shape when that has none; a
// missing number reads as -1 and fails.
bool SampleObj::ownsContact(const InteractionCallback& cb) const {
    const Body* body = cb.int1.body ? cb.int1.body : (cb.shape1 ? cb.shape1->body() : nullptr);
    return body && body->userData().value<int>("thisQuantity", -1) == _thisQuantity && body == _body.get();
}

// Shapes without a "waterBoy" entry are ignored. With isOnlyBig set, a small droplet leaves the
// material as it is.
void SampleObj::beginInteractionHandler(const InteractionCallback& cb) {
    if (!_body || !cb.shape2) return;
    const auto* droplet = cb.shape2->userData().value<PushingDroplet*>("waterBoy", nullptr);
    if (!droplet) return;
    if (!isOnlyBig || droplet->isBig()) setNewMaterial(*_body, *MaterialType::DYNAMIC_BIG_WATER_MATERIAL);
}

void SampleObj::endInteractionHandler(const InteractionCallback& cb) {
    if (!_body || !cb.shape2) return;
    if (cb.shape2->userData().value<PushingDroplet*>("waterBoy", nullptr))
        setNewMaterial(*_body, *MaterialType::DYNAMIC_SMALL_WATER_MATERIAL);
}

// Call after the shapes are added: a body still empty here is taken out of the world and released
// along with the listeners, so later code must expect a null _body.
void SampleObj::updateAfterCreate() {
    if (!_body) return;
    if (_body->shapes().empty()) {
        engine::logLine("SampleObj: object " + std::to_string(_thisQuantity) + " has no shapes, it gets no body");
        removeListeners();
        _body->setWorld(nullptr);
        _body->userData().clear();
        _body.reset();
        return;
    }
    // The image wins when both an image and an animation are present.
    auto graphic = visualImage ? visualImage : visualAnim;
    if (graphic) {
        setGraphic(graphic);
        const Vec2 p = _body->position();
        graphic->setX(float(p.x));
        graphic->setY(float(p.y));
        // Rotation is rounded to three decimals, so 0.78539 becomes 0.785.
        graphic->setRotation(float(std::round(_body->rotation() * 1000) / 1000));
    }
    _startInertia = _body->gravMass();
}

void SampleObj::initRotate() {
    if (!_body || rotateSpeed == 0) return;
    const auto bounds = _body->bounds();
    // For an unrotated body, bounds of 40 by 20 give (-20, -10): the shapes shift by that and the
    // body moves by (20, 10), so the outline stays where it was while the turning point changes.
    _rotateVec = {-bounds.width() / 2, -bounds.height() / 2};
    for (auto& shape : _body->shapes()) shape->translate(_rotateVec);
    _body->setPosition(_body->position() - _rotateVec);
    _body->setType(engine::physics::BodyType::Kinematic);
    _body->setAngularVel(1);
}

void SampleObj::removeListeners() {
    // A listener knows its world (none once the world is cleared or gone), so this works
    // whether or not the level's world slot is still set.
    for (auto& l : listeners_)
        if (auto* world = l->world()) world->removeListener(*l);
    listeners_.clear();
    listenerWorld_ = nullptr;
}

// A second call stops at isLive(). The visuals are detached here, before the base class disposes
// the rest.
void SampleObj::dispose() {
    if (!isLive()) return;
    PauseManager::remove(pauseHandler_, resumeHandler_);
    removeListeners();
    _cbTypes1.clear();
    _cbTypes2.clear();
    if (visualAnim) {
        visualAnim->removeFromParent(true);
        visualAnim.reset();
    }
    if (visualImage) {
        visualImage->removeFromParent(true);
        visualImage.reset();
    }
    ImageIsoObject::dispose();
}

}  // namespace tristate
