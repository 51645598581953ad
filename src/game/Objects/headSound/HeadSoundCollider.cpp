#include "game/Objects/headSound/HeadSoundCollider.h"

#include <exception>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/layers/LevelLayers.h"

namespace tristate {

namespace physics = engine::physics;

HeadSoundCollider::HeadSoundCollider(std::string id, double x, double y, double width, double height, double rotation)
    : _thisQuantity(++ALL_THIS_QUANTITY), _id(std::move(id)), _x(x), _y(y), _width(width), _height(height), _rotation(rotation) {
    initPhysic();
    initSensorListener();
}

HeadSoundCollider::~HeadSoundCollider() { dispose(); }

void HeadSoundCollider::initPhysic() {
    _body = physics::Body::make(physics::BodyType::Static, {_x, _y});
    _body->setRotation(_rotation);
    if (auto shape = physics::Polygon::rect(-_width / 2, -_height / 2, _width, _height)) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::HEAD_SOUND_COLLIDER_TYPE);
        shape->userData().set("thisQuantity", _thisQuantity);
        shape->setOwner(this);
        _body->addShape(shape);
    }
    if (auto* world = LevelPhysics::space()) world->add(_body);
}

void HeadSoundCollider::initSensorListener() {
    auto* world = LevelPhysics::space();
    if (!world) return;
    physics::OptionType water, zone;
    water.add(EnumCbType::WATER_TYPE);
    zone.add(EnumCbType::HEAD_SOUND_COLLIDER_TYPE);
    _sensorBeginListener = world->subscribe(
        physics::InteractionListener::make(physics::CbEvent::Begin, physics::InteractionType::Sensor, water, zone,
                                           {nullptr, this}, [this](const physics::InteractionCallback& cb) {
                                               if (!cb.shape2) return;
                                               const int* id = cb.shape2->userData().get<int>("thisQuantity");
                                               if (id && *id == _thisQuantity) entered();
                                           }));
}

void HeadSoundCollider::entered() {
    if (_disposed) return;  // public: a zone disposed with its line says nothing, whoever calls
    // Removing the zones by id disposes this one too: hold it until the call is over.
    const auto keep = weak_from_this().lock();
    if (_bodyAroundQuantity == 0) {
        if (Options::headSoundLayer) Options::headSoundLayer->disposeHeadSoundCollider(_id);
        // This runs inside the physics step: a line that cannot be said (no volume entry,
        // no sound) is logged by the professor and leaves the music as it was.
        try {
            Game::professorSays(_id);
        } catch (const std::exception& e) {
            engine::logLine("[HeadSoundCollider] the voice line \"" + _id + "\" failed: " + e.what());
        }
    }
    ++_bodyAroundQuantity;
}

void HeadSoundCollider::dispose() {
    if (_disposed) return;
    _disposed = true;
    _sensorBeginListener.reset();
    if (_body && _body->world()) Options::removeBody(_body.get());
    _body.reset();
}

}  // namespace tristate
