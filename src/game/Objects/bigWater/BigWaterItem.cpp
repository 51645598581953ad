/*
 * Drops circulate between two lists: the constructor fills a pool, a spray tick takes a drop from
 * the pool's back, launches it and lists it as in flight, and a hit or a departure from the level
 * brings it back to the pool's front. Sensor contacts with the source's box are counted, and while
 * the count is above zero the ticks go on but launch nothing. initTimerCreateDrop must be called
 * once to start the ticks; a pause takes the repeating call off the juggler and a resume puts the
 * same call back.
 */
#include "game/Objects/bigWater/BigWaterItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "game/Objects/bigWater/BigWaterDropItem.h"
#include "managers/PauseManager.h"

namespace tristate {

using namespace engine::physics;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Options::randomMinMax where the run has a random source; the rounded middle otherwise
// (a source built on its own, in a test).
double randomRange(double min, double max) {
    // The middle rounds half upwards: 320 and 481 give floor(400.5 + 0.5) = 401.
    return engine::runtime::Runtime::hasCurrent() ? Options::randomMinMax(min, max) : std::floor((min + max) / 2 + 0.5);
}

// Null when no display framework is current; the callers then leave the spray off the clock.
engine::display::Juggler* clock() {
    auto* f = engine::display::Framework::current();
    return f ? &f->juggler() : nullptr;
}
}  // namespace

BigWaterItem::BigWaterItem(double delay, double yPower, double xPower, double x, double y, double width, double height,
                           double angle)
    : _width(width),
      _height(height),
      _angle(Options::normalAngle(angle)),
      _withVelocity(yPower != 0),
      _thisQuantity(++ALL_THIS_QUANTITY) {
    // Each new drop passes through init and then, inside setDrop, through clear, so it has been in
    // play once before it waits in the pool.
    for (int i = 0; i < POOL_SIZE; ++i) {
        auto drop = BigWaterDropItem::make(x, y, _angle, RADIUS_DROP);
        drop->bigWaterItem = this;
        drop->init(x, y, _angle);
        setDrop(drop);
    }
    // The spread is a fifth of the power, capped at 150: a power of 400 draws from 320 to 480, a
    // power of 1000 from 850 to 1150.
    const double spread = std::min(0.2 * yPower, 150.0);
    _delayCreateDrop = delay;
    // Drawn once per source, so its drops share this upward speed; createDrop draws just the
    // sideways part anew for each drop.
    _minYVelocityDrop = randomRange(yPower - spread, yPower + spread);
    _xVelocityDrop = xPower;

    _body = Body::make(BodyType::Static, {x, y});
    // A width or height of zero or less becomes 1, so the box still has an area.
    auto box = Polygon::box(width > 0 ? width : 1, height > 0 ? height : 1);
    if (box) {
        box->setSensorEnabled(true);
        _body->addShape(box);
    }
    _body->cbTypes().add(EnumCbType::BIG_WATER_ITEM_TYPE);
    // Stored as an int because sourceSide reads it back with get<int>.
    _body->userData().set("thisQuantity", _thisQuantity);
    _body->setOwner(this);
    if (Options::space) {
        Options::space->add(_body);
        OptionType object, source;
        // The order of the two sets fixes the callback's sides: the object comes first and the
        // source second, which is where sourceSide looks.
        object.add(EnumCbType::DYNAMIC_OBJ_TYPE);
        source.add(EnumCbType::BIG_WATER_ITEM_TYPE);
        _beginListener = Options::space->subscribe(
            InteractionListener::make(CbEvent::Begin, InteractionType::Sensor, object, source, {nullptr, this},
                                      [this](const InteractionCallback& cb) { onBlockBegin(cb); }));
        _endListener = Options::space->subscribe(
            InteractionListener::make(CbEvent::End, InteractionType::Sensor, object, source, {nullptr, this},
                                      [this](const InteractionCallback& cb) { onBlockEnd(cb); }));
    }
    _pause = EventCallback([this] { onPauseAnim(); });
    _resume = EventCallback([this] { onResumeAnim(); });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

BigWaterItem::~BigWaterItem() { dispose(); }

// Up is negative y. With x 0, speed 100 and angle pi/2 the vector (0, -100) turns into (100, 0), a
// spray to the right.
Vec2 BigWaterItem::launchVelocity(double x, double speed, double angle) {
    const double turn = angle >= kPi ? angle - kPi : angle;
    const double c = std::cos(turn), s = std::sin(turn);
    const Vec2 v{x, -speed};
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

namespace {
// The listeners match by type, so they also hear contacts of other sources' boxes; the number in
// the body's user data picks out this source. The body is taken from the second interactor or,
// failing that, from its shape.
bool sourceSide(const InteractionCallback& cb, int id) {
    const Body* body = cb.int2.body ? cb.int2.body : (cb.shape2 ? cb.shape2->body() : nullptr);
    const int* q = body ? body->userData().get<int>("thisQuantity") : nullptr;
    return q && *q == id;
}
}  // namespace

// Contacts are counted rather than flagged: with two objects in the box, the spray must stay
// blocked when the first one leaves.
void BigWaterItem::onBlockBegin(const InteractionCallback& cb) {
    if (!sourceSide(cb, _thisQuantity)) return;
    if (_bodyQuantity == 0) _isCanBigWaterRun = false;
    ++_bodyQuantity;
}

void BigWaterItem::onBlockEnd(const InteractionCallback& cb) {
    if (!sourceSide(cb, _thisQuantity)) return;
    --_bodyQuantity;
    // The clamp keeps an end without a counted begin from driving the count below zero, which
    // would let a later object's end arrive at the wrong count.
    if (_bodyQuantity <= 0) {
        _bodyQuantity = 0;
        _isCanBigWaterRun = true;
    }
}

void BigWaterItem::initTimerCreateDrop(bool withCreate) {
    // Reclaiming comes first so that a drop lost since the last tick can already fly again in this
    // one.
    reclaimLostDrops();
    if (withCreate && _isCanBigWaterRun) createDrop();
    if (_createDropsDelayCall) return;  // the repeating call keeps the rhythm
    auto* juggler = clock();
    // Without a clock or a positive delay no repeating call is made; the single drop above may
    // still have been launched.
    if (!juggler || !(_delayCreateDrop > 0)) return;
    _createDropsDelayCall =
        std::make_shared<engine::display::DelayedCall>([this] { initTimerCreateDrop(true); }, _delayCreateDrop, 0);
    // During a pause the call is made but kept off the clock; onResumeAnim puts it on.
    if (!Options::inPause && !_paused) _sprayOnClock = juggler->subscribe(_createDropsDelayCall);
}

std::shared_ptr<BigWaterDropItem> BigWaterItem::getDrop() {
    const Vec2 p = _body ? _body->position() : Vec2{};
    // The back holds the drop that has waited longest. If the pool is empty, a new drop is made
    // below, and it joins the pool when it is taken back, which is how the pool grows.
    if (!_pullBigWaterDrops.empty() && _pullBigWaterDrops.back()->canUse) {
        auto drop = std::move(_pullBigWaterDrops.back());
        _pullBigWaterDrops.pop_back();
        drop->init(p.x, p.y, _angle);
        return drop;
    }
    auto drop = BigWaterDropItem::make(p.x, p.y, _angle, RADIUS_DROP);
    drop->bigWaterItem = this;
    drop->init(p.x, p.y, _angle);
    return drop;
}

void BigWaterItem::createDrop() {
    auto drop = getDrop();
    if (_withVelocity && drop->body())
        drop->body()->setVelocity(launchVelocity(randomRange(-_xVelocityDrop, _xVelocityDrop), _minYVelocityDrop, _angle));
    _arrBigWaterDrops.push_back(std::move(drop));
}

void BigWaterItem::setDrop(const std::shared_ptr<BigWaterDropItem>& drop) {
    drop->clear();
    // Into the pool's front: the drop back longest ago (at the end) flies next.
    _pullBigWaterDrops.push_back(drop);
    // Moves the new last element to the front: a, b, c with d pushed becomes d, a, b, c, and
    // getDrop takes c next.
    std::rotate(_pullBigWaterDrops.rbegin(), _pullBigWaterDrops.rbegin() + 1, _pullBigWaterDrops.rend());
    drop->canUse = true;
}

// Finds the drop in the flight list by its number. One that is not listed there is still cleared
// but does not enter the pool.
void BigWaterItem::clearDrop(BigWaterDropItem& drop) {
    drop.canUse = false;
    drop.clear();
    for (auto it = _arrBigWaterDrops.begin(); it != _arrBigWaterDrops.end(); ++it)
        if ((*it)->thisQuantity() == drop.thisQuantity()) {
            // The flight list may hold the last owner of the drop, so ownership moves out before
            // the erase and the reference stays valid.
            auto keep = std::move(*it);
            _arrBigWaterDrops.erase(it);
            setDrop(keep);
            return;
        }
}

int BigWaterItem::reclaimLostDrops() {
    // Only a running level has bounds; a drop above the level falls back into it.
    const double w = Game::worldWidth, h = Game::worldHeight;
    if (!(w > 0 && h > 0)) return 0;
    int taken = 0;
    // Walks from the end because clearDrop erases the current entry; the entries still to be
    // visited keep their indices.
    for (std::size_t i = _arrBigWaterDrops.size(); i-- > 0;) {
        auto* body = _arrBigWaterDrops[i]->body();
        if (!body) continue;
        const Vec2 p = body->position();
        // With a level 1000 wide, a drop at x 1100 stays in flight and one at 1101 is taken back.
        if (p.x < -LEAVE_MARGIN || p.x > w + LEAVE_MARGIN || p.y > h + LEAVE_MARGIN) {
            clearDrop(*_arrBigWaterDrops[i]);
            ++taken;
        }
    }
    return taken;
}

// Compares addresses and searches both lists, since a drop can be disposed in flight or while it
// waits.
void BigWaterItem::forgetDrop(const BigWaterDropItem& drop) {
    auto same = [&](const std::shared_ptr<BigWaterDropItem>& d) { return d.get() == &drop; };
    std::erase_if(_arrBigWaterDrops, same);
    std::erase_if(_pullBigWaterDrops, same);
}

void BigWaterItem::onPauseAnim() {
    _paused = true;
    _sprayOnClock.reset();
}

void BigWaterItem::onResumeAnim() {
    _paused = false;
    // The handle is checked so that a resume without a pause before it does not put the call on
    // the clock twice.
    if (_createDropsDelayCall && !_sprayOnClock.active())
        if (auto* juggler = clock()) _sprayOnClock = juggler->subscribe(_createDropsDelayCall);
}

void BigWaterItem::dispose() {
    // The destructor calls this again after an explicit dispose, so the second call must do
    // nothing.
    if (_disposed) return;
    _disposed = true;
    // The spray's call and the listeners go before the body, whose leaving reports its contacts' ends.
    _sprayOnClock.reset();
    _beginListener.reset();
    _endListener.reset();
    _pauseSub.reset();
    if (_body) {
        if (Options::space) Options::removeBody(_body.get());
        else _body->setWorld(nullptr);
        _body.reset();
    }
    // Out of the lists first: each drop's dispose tells this source to forget it.
    for (auto* list : {&_arrBigWaterDrops, &_pullBigWaterDrops})
        for (auto& d : std::exchange(*list, {})) d->dispose();
    _createDropsDelayCall.reset();
}

}  // namespace tristate
