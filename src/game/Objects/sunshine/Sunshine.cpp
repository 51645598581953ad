/*
 * Turns droplets into shadow spans and lens rays for one beam, then heats the tiles those rays
 * reach. Each update collects the droplets, narrows them to the beam's bounding box, measures each
 * one in beam coordinates and writes the result into a span of the renderer's raw list. The
 * renderer must run after that list is filled and trimmed, because ignition reads the tiles left
 * in its finished lines. One scratch measurement is shared by all measuring calls, so a result has
 * to be used or copied before the next droplet is measured.
 */
#include "game/Objects/sunshine/Sunshine.h"

#include <algorithm>
#include <cmath>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "game/Objects/sunshine/OneRaySunshine.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/hero/WaterBoy.h"
#include "game/layers/LevelLayers.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/WaterTermometr.h"
#include "utils/SimpleLine.h"

namespace tristate {

using PVec = engine::physics::Vec2;

namespace {
constexpr double kPi = 3.14159265358979323846;

double dot(PVec a, PVec b) { return a.x * b.x + a.y * b.y; }

// How far beyond its radius a droplet's centre may lie outside a beam and its shadow still
// fall into it: the span sits 2 units left of the centre, and 1 more against rounding.
constexpr double kShadowReach = 3;

// A droplet out of the world (not yet grown in, or gone) casts nothing.
bool inWorld(const WaterBoy& d) { return d.ballSensor && d.ballSensor->world() && !d.isDisposed(); }

// Only the first shape counts; with no sensor, no shapes or a first shape that is not a circle the
// radius is 0, which gives a span without width.
double radiusOf(const WaterBoy& d) {
    if (!d.ballSensor || d.ballSensor->shapes().empty()) return 0;
    const auto* circle = dynamic_cast<const engine::physics::Circle*>(d.ballSensor->shapes().front().get());
    return circle ? circle->radius() : 0;
}
}  // namespace

Sunshine::Sunshine(double gunX, double gunY, double gunWidth, double gunLength, double gunRotation, bool withLens)
    : _maxPosX(gunWidth),
      _offsetAllX(gunWidth * 0.5),
      _gunX(gunX),
      _gunY(gunY),
      _gunWidth(gunWidth),
      _gunLength(gunLength),
      _gunRotation(gunRotation),
      _withLens(withLens) {
    // The near edge points half a turn back from the gun's rotation, which makes n the firing
    // direction. For a rotation of pi the edge angle is 0, so a = (1, 0), n = (0, 1) and the beam
    // runs towards growing y.
    const double edge = (gunRotation * 180 / kPi - 180) * kPi / 180;
    _a = {std::cos(edge), std::sin(edge)};
    _n = {-std::sin(edge), std::cos(edge)};
    _startRayVec = {_gunX + _a.x * _offsetAllX, _gunY + _a.y * _offsetAllX};
    _gunX = _startRayVec.x, _gunY = _startRayVec.y;  // from here on the middle of the near edge
    _rayVec = {gunLength * std::cos(gunRotation - kPi / 2), gunLength * std::sin(gunRotation - kPi / 2)};
    _sunRay = std::make_unique<OneRaySunshine>(gunWidth, gunLength, gunRotation, gunWidth / 2, _startRayVec.x, _startRayVec.y);
    // The box starts inside out so that the first corner replaces all four bounds. With the gun at
    // (0, 0), rotation pi, width 80 and length 550, O is (40, 0) and the box becomes 0..80 by
    // 0..550.
    _boxMinX = _boxMinY = INFINITY, _boxMaxX = _boxMaxY = -INFINITY;
    for (double u : {0.0, gunWidth})
        for (double v : {0.0, gunLength}) {
            const double x = _startRayVec.x + (u - _offsetAllX) * _a.x + v * _n.x;
            const double y = _startRayVec.y + (u - _offsetAllX) * _a.y + v * _n.y;
            _boxMinX = std::min(_boxMinX, x), _boxMaxX = std::max(_boxMaxX, x);
            _boxMinY = std::min(_boxMinY, y), _boxMaxY = std::max(_boxMaxY, y);
        }
    // Without a lens or a physics space no body is made and _gun stays null, which dispose allows
    // for.
    if (!withLens || !Options::space) return;
    // The lens beam's frame of reference in the world: a small sensor at O that collides
    // with nothing (its local -y is the beam direction).
    _gun = engine::physics::Body::make(engine::physics::BodyType::Static, _startRayVec);
    _gun->setRotation(gunRotation);
    if (auto shape = engine::physics::Polygon::rect(-10, -10, 20, 10, nullptr, CollisionFilterType::CANNON_GUN_FILTER)) {
        shape->setSensorEnabled(true);
        _gun->addShape(shape);
    }
    Options::space->add(_gun);
}

Sunshine::~Sunshine() { dispose(); }

// The droplet must have a ball sensor, since it is dereferenced unchecked; postUpdate tests this
// through inWorld first. The returned reference is the shared scratch measurement.
const Sunshine::Measure& Sunshine::setBallSensor(WaterBoy& droplet, bool isWaterBall, bool isWater) {
    const auto* type = droplet.ballSensor->userData().get<std::string>("type");
    const auto* flare = droplet.ballSensor->userData().get<std::function<void(double)>>("lensFlare");
    return measure(droplet.ballSensor->position(), radiusOf(droplet), isWaterBall, isWater,
                   type && *type == WaterBoy::ANGRY_WATER_BOY, flare);
}

// Projects the centre onto the beam axes, derives the span and the lens position, then casts the
// deflected ray if the droplet qualifies. The result lives in _tempParam and is overwritten by the
// next call.
const Sunshine::Measure& Sunshine::measure(PVec c, double r, bool isWaterBall, bool isWater, bool isEnemy,
                                           const std::function<void(double)>* lensFlare) {
    Measure& m = _tempParam;
    m = Measure{};
    m.widthPos = 2 * r;
    m.halfWidthPos = r;
    // Hanging droplets arrive with isWaterBall false and so can ignite; the player can do so only
    // while it is water.
    const bool canIgnite = !isWaterBall || isWater;
    const double w = _gunWidth, L = _gunLength;
    const PVec q{c.x - _startRayVec.x, c.y - _startRayVec.y};
    // A droplet its radius or more above O (in world y) counts as lying at the far edge.
    const double vr = q.y > -r ? dot(_n, q) : L;
    // Only water is mirrored to a positive depth, so a vr of -10 becomes 10. The offset across
    // below is taken from vr, and as a and n are perpendicular, neither the mirroring nor the
    // forced far depth shifts the span sideways.
    const double v = isWater && vr < 0 ? -vr : vr;
    // Across: the part of the offset perpendicular to the beam, signed along a.
    const PVec p{q.x - vr * _n.x, q.y - vr * _n.y};
    const double e = dot(_a, p);
    m.nowPosX = e - r - 2 + w / 2;  // the span sits 2 left of the droplet's centre
    // The clamp parks a droplet beside the beam with its span just touching the edge. For w = 80
    // and r = 10 the range is -20..80, so the span covers at most -20..0 on one side or 80..100 on
    // the other.
    m.posX = m.nowPosX < -2 * r ? -2 * r : m.nowPosX > w ? w : m.nowPosX;
    m.posY = v;
    // The lens zone: the droplet lies fully inside the beam across. A beam exactly as wide
    // as the droplet has a zone of one place, its middle; a narrower beam has none.
    const double zone = w - 2 * r;
    if (zone > 0) {
        m.k = m.posX / zone;
        m.inLensZone = m.posX >= 0 && m.posX <= zone;
    } else {
        m.k = 0.5;
        m.inLensZone = zone == 0 && m.posX == 0;
    }
    if (!std::isfinite(m.k)) m.k = 0, m.inLensZone = false;
    // The deflection falls linearly from +20 degrees at k = 0 to -20 at k = 1. With w = 80 and r =
    // 10 the zone is 60 wide, so posX = 30 gives k = 0.5 and a straight ray.
    m.offsetCoef = -(m.k * 2 * OFFSET_ANGLE - OFFSET_ANGLE) * kPi / 180;
    if (!_withLens || isEnemy) return m;
    if (!m.inLensZone) {
        // The flare has to be driven to 0 here, or a droplet that has left the zone would keep its
        // last value.
        if (lensFlare && *lensFlare) (*lensFlare)(0);
        return m;
    }
    if (lensFlare && *lensFlare) (*lensFlare)(m.k);
    // A full-length ray is the starting value and holds if the cast below finds nothing usable; -1
    // marks a span without a ray.
    m.withRay = v > MIN_RAY_DEPTH && canIgnite ? L : -1;
    const double across = m.posX + r - w / 2;
    m.startX = _startRayVec.x + across * _a.x + v * _n.x;
    m.startY = _startRayVec.y + across * _a.y + v * _n.y;
    if (!Options::space) return m;
    // The rotation less a quarter turn is the direction of n, so a zero deflection runs parallel
    // to the beam.
    const double angle = _gunRotation - kPi / 2 + m.offsetCoef;
    engine::physics::Ray ray{{m.startX, m.startY}, {std::cos(angle), std::sin(angle)}, L};
    const auto hit = Options::space->rayCast(ray, CollisionFilterType::SENSOR_FILTER.get());
    if (hit && hit->shape && hit->distance > MIN_RAY_DEPTH && canIgnite) {
        // The ray ends half a radius past the hit: a tile at distance 100 and a droplet of radius
        // 10 give 105.
        m.withRay = hit->distance + 2 * r * 0.25;
        if (auto* const* tile = hit->shape->userData().get<TileOfSensor*>("sensor")) m.param = *tile;
    }
    return m;
}

// Spans are reused from frame to frame. The index may be at most the current size, where a new
// line is appended, so callers must count up without gaps.
void Sunshine::addSpan(std::size_t index, const Measure& m, double diameter, WaterBoy* droplet) {
    auto& raw = _sunRay->linesY;
    if (index == raw.size()) raw.push_back(SimpleLine::getLine());
    SimpleLine& s = *raw[index];
    s.setxyw(m.posX, m.posY, diameter);
    s.originalWidth = diameter;
    s.withRay = m.withRay;
    s.offsetCoef = m.withRay == -1 ? 0 : m.offsetCoef;
    s.startX = m.startX;
    s.startY = m.startY;
    // A reused span still holds last frame's tile and cone, so both are cleared when the new
    // measurement has none; otherwise a stale tile could be ignited.
    if (m.param) s.param = m.param;
    else s.param.reset();
    WaterBoy::RayParam* cone = droplet ? droplet->rayParam() : nullptr;
    if (cone) s.rayParam = cone;
    else s.rayParam.reset();
}

// Rebuilds the index from scratch. It keeps raw pointers to droplets and to their flare callbacks,
// so it has to be collected again once droplets may have gone.
void Sunshine::DropletIndex::collect() {
    byX_.clear();
    flared_.clear();
    maxR_ = 0;
    std::uint32_t order = 0;
    const auto add = [&](WaterBoy& d, bool enemyList) {
        if (!inWorld(d)) return;
        Droplet x;
        const PVec c = d.ballSensor->position();
        x.x = c.x, x.y = c.y, x.r = radiusOf(d);
        x.droplet = &d;
        x.enemyList = enemyList;
        const auto& data = d.ballSensor->userData();
        const auto* type = data.get<std::string>("type");
        x.angry = type && *type == WaterBoy::ANGRY_WATER_BOY;
        x.flare = data.get<std::function<void(double)>>("lensFlare");
        // An empty callback counts as no flare, so the droplet goes through the box test like an
        // ordinary one.
        if (x.flare && !*x.flare) x.flare = nullptr;
        x.order = order++;
        maxR_ = std::max(maxR_, x.r);
        byX_.push_back(x);
    };
    if (Options::someWaterBoyLayer)
        for (const auto& d : Options::someWaterBoyLayer->someArr)
            if (d) add(*d, false);
    if (Options::angryWaterBoyLayer)
        for (const auto& d : Options::angryWaterBoyLayer->someArr)
            if (d) add(*d, true);
    // Sorting moves the elements, so pointers into byX_ are taken only afterwards; the order field
    // keeps the layer order for near.
    std::sort(byX_.begin(), byX_.end(), [](const Droplet& a, const Droplet& b) { return a.x < b.x; });
    for (const Droplet& d : byX_)
        if (d.flare) flared_.push_back(&d);
}

// Returns a list owned by the index, valid until the next near or collect.
const std::vector<const Sunshine::DropletIndex::Droplet*>& Sunshine::DropletIndex::near(double minX, double minY, double maxX,
                                                                                        double maxY) {
    hits_.clear();
    const double reach = maxR_ + kShadowReach;
    // The search starts from the largest radius, then each droplet is tested with its own. With
    // minX = 100 and maxR_ = 20 it starts at 77, yet a droplet of radius 5 at x = 90 is dropped
    // because its limit is 92.
    auto it = std::lower_bound(byX_.begin(), byX_.end(), minX - reach, [](const Droplet& d, double x) { return d.x < x; });
    for (; it != byX_.end() && it->x <= maxX + reach; ++it) {
        const double e = it->r + kShadowReach;
        if (!it->flare && it->x >= minX - e && it->x <= maxX + e && it->y >= minY - e && it->y <= maxY + e) hits_.push_back(&*it);
    }
    // Flared droplets were skipped in the scan, so adding them all here enters none twice.
    hits_.insert(hits_.end(), flared_.begin(), flared_.end());
    std::sort(hits_.begin(), hits_.end(), [](const Droplet* a, const Droplet* b) { return a->order < b->order; });
    return hits_;
}

const Sunshine::Measure& Sunshine::measureDroplet(const DropletIndex::Droplet& d) {
    return measure({d.x, d.y}, d.r, false, false, d.angry, d.flare);
}

void Sunshine::postUpdate(double deltaTime) {
    _ownDroplets.collect();
    postUpdate(deltaTime, _ownDroplets);
}

void Sunshine::postUpdate(double, DropletIndex& droplets) {
    std::size_t n = 0;
    // Hanging droplets, then the enemies; only those whose shadow can reach this beam.
    for (const DropletIndex::Droplet* d : droplets.near(_boxMinX, _boxMinY, _boxMaxX, _boxMaxY)) {
        if (!d->enemyList) {
            const auto& m = measureDroplet(*d);
            addSpan(n++, m, m.widthPos, d->droplet);
        } else {
            // A copy, because the ray, tile and start point are stripped before use: an
            // enemy-layer droplet whose sensor type is not the enemy's could still have been given
            // a ray.
            Measure m = measureDroplet(*d);
            m.withRay = -1, m.param = nullptr, m.startX = m.startY = 0;
            addSpan(n++, m, m.widthPos, nullptr);
        }
    }
    // The player skips the box test and takes the last span.
    if (WaterBoy* hero = Options::waterBoy; hero && inWorld(*hero)) {
        const bool water = hero->termometr && hero->termometr->isWater();
        const auto& m = setBallSensor(*hero, true, water);
        addSpan(n++, m, m.widthPos, hero);
    }
    auto& raw = _sunRay->linesY;
    // Drops spans left from a frame with more droplets: with 5 lines before and 3 now, the last
    // two are disposed and removed.
    while (raw.size() > n) {
        raw.back()->dispose();
        raw.pop_back();
    }
    _sunRay->postUpdate(_minPosX, _maxPosX);
    // Ignition through the rays the renderer let stand, last first.
    for (auto it = _sunRay->lines.rbegin(); it != _sunRay->lines.rend(); ++it)
        if (auto* const* tile = std::any_cast<TileOfSensor*>(&(*it)->param); tile && *tile && (*tile)->canFireTouch())
            (*tile)->fireTouch(Options::TIME_TO_ACTIVATE_FIRE_SENSOR);
}

// Runs once however often it is called, the destructor included. The renderer is disposed but not
// freed, so renderer() stays valid until destruction.
void Sunshine::dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_gun) Options::removeBody(_gun.get());  // out of the world, shapes and user data emptied
    _gun.reset();
    if (_sunRay) _sunRay->dispose();
}

}  // namespace tristate
