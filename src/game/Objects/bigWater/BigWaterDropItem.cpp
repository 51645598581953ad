/*
 * Implements a water drop that is built once and flown many times. make creates the body, the
 * picture and a collision listener; init puts the drop into the world and the display tree, and
 * clear takes the body and picture out again, with isClear telling the two states apart. While it
 * flies, updateGraphic grows and turns the picture, and onHit reacts to the first contact by
 * notifying the hero, handing the drop to its source and playing a sound that fades with distance.
 * The texture and the id counter are shared by all drops.
 */
#include "game/Objects/bigWater/BigWaterDropItem.h"

#include <cmath>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "engine/audio/SoundGroup.h"
#include "engine/display/Quad.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/hero/WaterBoy.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

using namespace engine::physics;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The body is made after construction because makeBody calls shared_from_this, which needs an
// owning shared pointer to exist already.
std::shared_ptr<BigWaterDropItem> BigWaterDropItem::make(double x, double y, double angle, double radius) {
    auto drop = std::make_shared<BigWaterDropItem>(angle, radius);
    drop->makeBody(x, y);
    drop->makeImage();
    return drop;
}

BigWaterDropItem::BigWaterDropItem(double angle, double radius)
    : _angle(angle), _radius(radius), _thisQuantity(++ALL_THIS_QUANTITY) {}

// The body's user data holds a shared pointer to the drop, so letting go of outside references
// does not destroy it; dispose has to be called to break that cycle.
BigWaterDropItem::~BigWaterDropItem() { dispose(); }

// Forgetting the lookup as well lets the next drop fetch the texture again, even if the last
// lookup failed.
void BigWaterDropItem::resetStatics() {
    setDefault();
    _texture.reset();
    _textureLooked = false;
}

void BigWaterDropItem::makeBody(double x, double y) {
    _prevPos = {x, y};
    _body = Body::make(BodyType::Dynamic, {x, y});
    if (auto circle = Circle::make(_radius, {}, nullptr, CollisionFilterType::BIG_WATER_FILTER)) {
        circle->cbTypes().add(EnumCbType::BIG_WATER_DROP_TYPE);
        circle->userData().set("thisQuantity", _thisQuantity);
        circle->setOwner(this);
        _body->addShape(circle);
    }
    // Set once for the drop's life: a body out of the world is not synced, so the keys
    // need not be cleared between flights (which would allocate at every launch).
    _body->userData().set("graphic", engine::display::DisplayObjectPtr(shared_from_this()));
    _body->userData().set("withRotation", true);
    _body->userData().set("graphicUpdate", std::function<void(double)>([this](double r) { updateGraphic(r); }));
    OptionType drop, any;
    drop.add(EnumCbType::BIG_WATER_DROP_TYPE);
    any.add(CbType::ANY_SHAPE);
    _sensorBeginListener = InteractionListener::make(CbEvent::Begin, InteractionType::Collision, drop, any, {this, nullptr},
                                                     [this](const InteractionCallback& cb) { onHit(cb); });
}

void BigWaterDropItem::makeImage() {
    // The lookup runs once for all drops, including when it fails, so a missing texture is logged
    // a single time until resetStatics.
    if (!_textureLooked) {
        _textureLooked = true;
        _texture = AssetsStorage::getTextureFromAtlasOfManager("waterSource/drop", "SomeAll");
        if (!_texture) engine::logLine("[BigWaterDropItem] no texture waterSource/drop: drops fly unseen");
    }
    if (!_texture) return;
    _image = std::make_shared<engine::display::Image>(_texture);
    _image->setScale(float(IMAGE_SCALE));
    _image->setPivot(float(_texture->width() / 2), float(_texture->height() / 2));
    // Replaces the vertical centre set just above; with radius 5 the pivot lies 10 down from the
    // picture's top.
    _image->setPivotY(float(2 * _radius));
}

// The drop must be clear before it is launched. A call in mid-flight is refused with a log line
// and leaves position and speed alone, though _angle already has the new value.
void BigWaterDropItem::init(double x, double y, double angle) {
    _angle = angle;
    if (!isClear) {
        engine::logLine("not init");
        return;
    }
    // Starts the motion record at the launch point; otherwise the first update would turn the
    // picture along the jump from the end of the last flight.
    _prevPos = {x, y};
    _body->setPosition({x, y});
    _body->setVelocity({0, 0});
    if (Options::space) _body->setWorld(Options::space);
    setPosition(float(x), float(y));
    if (_image) {
        _image->setScale(0);
        addChild(_image);
    }
    _launchTime = Options::space ? Options::space->time() : 0;
    _growing = true;
    setRotation(float(angle));
    if (auto* top = Game::someAll()) top->addChild(shared_from_this());
    // The subscription outlives a flight, so it is made again only when the listener has no world.
    // Between flights the isClear test in onHit keeps the drop quiet.
    if (Options::space && !_sensorBeginListener->world()) _hit = Options::space->subscribe(_sensorBeginListener);
    isClear = false;
}

std::optional<double> BigWaterDropItem::soundShare(double d) {
    // Written as a negated test so that a NaN distance gives no sound as well.
    if (!(d <= SOUND_MAX_DISTANCE)) return std::nullopt;
    const double k = d <= SOUND_FULL_DISTANCE ? 1 : 1 - (d - SOUND_FULL_DISTANCE) / (SOUND_MAX_DISTANCE - SOUND_FULL_DISTANCE);
    // The cube makes the sound fall off quickly: halfway between the two distances k is 0.5 and
    // the share is 0.125.
    return k * k * k;
}

void BigWaterDropItem::updateGraphic(double bodyRotation) {
    (void)bodyRotation;  // the motion decides the picture's rotation while the drop is in use
    if (!canUse || !_body) return;
    if (_growing && _image) {
        // World time is divided by the physics time scale before it is compared with GROW_TIME.
        // Without a world the drop counts as just launched.
        const double flown = _body->world() ? (_body->world()->time() - _launchTime) / Game::PHYSICS_TIME_SCALE : 0;
        const double k = flown >= GROW_TIME ? 1 : flown / GROW_TIME;
        _image->setScale(float(IMAGE_SCALE * k));
        _growing = k < 1;
    }
    const Vec2 p = _body->position();
    const Vec2 d{_prevPos.x - p.x, _prevPos.y - p.y};
    _prevPos = p;
    if (d.x == 0 && d.y == 0) return;  // no motion: keep the rotation it has
    // The angle is taken from the new position back to the previous one. Moving straight up the
    // screen gives 0, so the picture is unturned; moving right gives a quarter turn.
    const float r = float(std::atan2(d.y, d.x) - kPi / 2);
    if (r != rotation()) setRotation(r);
}

// The listener matches by type and so hears the contacts of all big water drops; the id on shape1
// picks out this drop's own.
void BigWaterDropItem::onHit(const InteractionCallback& cb) {
    if (!canUse || isClear || !cb.shape1) return;
    const int* id = cb.shape1->userData().get<int>("thisQuantity");
    if (!id || *id != _thisQuantity) return;
    WaterBoy* hero = Options::waterBoy;
    if (cb.shape2 && hero && hero->isHero() && WaterBoy::fromUserData(cb.shape2->userData()) == hero) hero->tickBigWater();
    if (!bigWaterItem) return;
    // A negative distance marks that there is no hero sensor to measure from; the drop is still
    // handed back, but silently. The measuring comes before clearDrop, while the body still stands
    // where it hit.
    double distance = -1;
    if (hero && hero->ballSensor) {
        const Vec2 a = hero->ballSensor->position(), b = _body->position();
        distance = std::hypot(a.x - b.x, a.y - b.y);
    }
    bigWaterItem->clearDrop(*this);
    if (distance < 0) return;
    const auto share = soundShare(distance);
    if (!share || !AssetsStorage::soundsManager) return;
    // Without a current runtime the drop's id chooses the sound, so drop 13 plays index 1. The
    // clamp on the next line holds the index within 0 to 5.
    const int index = engine::runtime::Runtime::hasCurrent() ? int(Options::randomMinMax(0, 5)) : _thisQuantity % 6;
    const char* name = DROP_NAME[index < 0 ? 0 : index > 5 ? 5 : index];
    double base = 1;
    // A failed volume lookup is logged and leaves the base at 1, so the sound still plays.
    try {
        base = VolumeManager::getVolume(name);
    } catch (const std::exception& e) {
        engine::logLine(std::string("[BigWaterDropItem] ") + e.what());
    }
    AssetsStorage::soundsManager->playFx(name, float(*share * base));
}

// Keeps the body, its user data and the listener, which is what lets init launch the drop again
// without rebuilding them.
void BigWaterDropItem::clear() {
    if (isClear) return;
    _growing = false;
    if (_image) _image->removeFromParent(false);
    if (_body) _body->setWorld(nullptr);
    isClear = true;
}

void BigWaterDropItem::dispose() {
    if (_disposed) return;
    // Set before the source is told, so a dispose call coming back from forgetDrop ends at once.
    // The strong reference below keeps the drop alive to the end; in the destructor it is simply
    // null.
    _disposed = true;
    auto keep = weak_from_this().lock();  // its source may hold the last reference
    if (bigWaterItem) bigWaterItem->forgetDrop(*this);
    _hit.reset();
    _sensorBeginListener.reset();
    if (_image) {
        _image->removeFromParent(false);
        _image->dispose();
        _image.reset();
    }
    if (_body) {
        // Out of the world in any case; the keys go too (they hold this drop).
        _body->setWorld(nullptr);
        Options::removeBody(_body.get());
        _body->userData().clear();
        _body.reset();
    }
    bigWaterItem = nullptr;
    removeFromParent(false);
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
