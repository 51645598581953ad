/*
 * Turns the raw droplet spans in linesY into one beam's picture: a mesh of its lit area, the
 * droplets' cone images and a smoke animation. Each postUpdate copies the spans into lines,
 * trimmed and joined, and both the outline walk and the lens test read those copies. All of this
 * happens in the beam's own frame, and toWorld converts the corners only when the mesh is filled.
 * The order of the steps matters, since each one works on what the one before left in lines or
 * _outline.
 */
#include "game/Objects/sunshine/OneRaySunshine.h"

#include <algorithm>
#include <cmath>

#include "Options.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Mesh.h"
#include "engine/display/Quad.h"
#include "game/Game.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/Moss.h"
#include "utils/SimpleLine.h"

namespace tristate {

using engine::physics::Vec2;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Carries the lens data over to the trimmed copy. originalWidth stays that of the whole span, so
// trimming does not change the shadow test's inner stretch or the ray's extra length.
void copyRay(SimpleLine& to, const SimpleLine& from) {
    to.withRay = from.withRay;
    to.rayParam = from.rayParam;
    to.offsetCoef = from.offsetCoef;
    to.startX = from.startX;
    to.startY = from.startY;
    to.param = from.param;
    to.originalWidth = from.originalWidth;
}
}  // namespace

OneRaySunshine::OneRaySunshine(double width, double length, double rotationRay, double offsetAllX, double sunX, double sunY,
                               std::uint32_t colorRay, double alphaRay)
    : _width(width),
      _length(length),
      _offsetAllX(offsetAllX),
      _sunX(sunX),
      _sunY(sunY),
      _rotationRay(rotationRay),
      _colorRay(colorRay),
      _alphaRay(alphaRay) {
    // _a points across the beam and _n along it, a quarter turn further. With rotationRay equal to
    // pi, edge is 0, _a is (1, 0) and _n is (0, 1).
    const double edge = rotationRay - kPi;
    _a = {std::cos(edge), std::sin(edge)};
    _n = {-std::sin(edge), std::cos(edge)};
    _mesh = std::make_shared<engine::display::Mesh>();
    _smoke = std::make_shared<SmokeAnim>();
    _outline.reserve(16);
}

OneRaySunshine::~OneRaySunshine() { dispose(); }

// The sun sits at u = _offsetAllX, v = 0. With the unturned axes, the sun at (100, 50) and an
// offset of 20, the point (30, 40) lands at (110, 90).
Vec2 OneRaySunshine::toWorld(double u, double v) const {
    return {_sunX + (u - _offsetAllX) * _a.x + v * _n.x, _sunY + (u - _offsetAllX) * _a.y + v * _n.y};
}

void OneRaySunshine::postUpdate(double minPosX, double maxPosX) {
    clip(minPosX, maxPosX);
    merge();
    OneRay::outline(lines, _width, _length, _outline);
    drawLitArea();
    lensRays();
}

void OneRaySunshine::clip(double minPosX, double maxPosX) {
    std::size_t n = 0;
    for (const SimpleLine* raw : linesY) {
        // A span that only touches a limit is dropped too, as is one at depth 0 or at the full
        // length.
        if (raw->x >= maxPosX || raw->x2() <= minPosX || raw->y <= 0 || raw->y >= _length) continue;
        if (n == lines.size()) lines.push_back(SimpleLine::getLine());
        SimpleLine& c = *lines[n++];
        // Only the left end is trimmed: with minPosX 0, a span from -5 to 15 becomes 0 to 15. A
        // right end beyond maxPosX is kept.
        const double x = std::max(raw->x, minPosX);
        c.setxyw(x, raw->y, raw->x2() - x);
        copyRay(c, *raw);
    }
    // Entries are reused from step to step, so those beyond this step's count must go or they
    // would cast old shadows.
    while (lines.size() > n) {
        lines.back()->dispose();
        lines.pop_back();
    }
}

// Joins spans of equal depth that overlap or touch: 10 to 30 and 25 to 50 become 10 to 50. Left
// apart, they could block each other's rays, because isHaveShadow counts a span at the same depth
// as a blocker. The earlier span keeps its own lens data.
void OneRaySunshine::merge() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SimpleLine& a = *lines[i];
        for (std::size_t j = i + 1; j < lines.size();) {
            const SimpleLine& b = *lines[j];
            const bool overlap = (a.x <= b.x && b.x <= a.x2()) || (b.x <= a.x && a.x <= b.x2());
            if (b.y == a.y && overlap) {
                const double x = std::min(a.x, b.x), x2 = std::max(a.x2(), b.x2());
                a.setxyw(x, a.y, x2 - x);
                lines[j]->dispose();
                lines.erase(lines.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
    }
}

// For a width of 100, a length of 300 and one span from 20 to 60 at depth 120, the rectangles are
// 60 to 100 down to 300, 20 to 60 down to 120, and 0 to 20 down to 300.
void OneRaySunshine::drawLitArea() {
    auto& m = *_mesh;
    m.vertices.clear();
    m.indices.clear();
    // Below every horizontal step of the outline lies one lit rectangle from the near edge
    // down to the step; together they tile the lit area (the walk never moves right).
    for (std::size_t i = 2; i + 1 < _outline.size(); ++i) {
        const BeamPoint p = _outline[i], q = _outline[i + 1];
        if (p.v != q.v || p.u == q.u || !(p.v > 0)) continue;
        const double u0 = std::min(p.u, q.u), u1 = std::max(p.u, q.u);
        const auto base = std::uint32_t(m.vertices.size());
        for (const auto& [u, v] : {std::pair{u0, 0.0}, std::pair{u1, 0.0}, std::pair{u1, p.v}, std::pair{u0, p.v}}) {
            const Vec2 w = toWorld(u, v);
            engine::display::MeshVertex vx;
            vx.x = float(w.x), vx.y = float(w.y), vx.color = _colorRay, vx.alpha = float(_alphaRay);
            m.vertices.push_back(vx);
        }
        // Two triangles share the diagonal from corner 0 to corner 2; base shifts the indices past
        // the earlier rectangles.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
    }
    if (auto* canvas = Game::sunshineLayer(); canvas && _mesh->parent() != canvas) canvas->addChild(_mesh);
}

void OneRaySunshine::lensRays() {
    _raysDrawn = 0;
    for (SimpleLine* s : lines) {
        const double phi = (_rotationRay - kPi) + s->offsetCoef;
        // NaN stands for no ray and is still passed on below, so that a cone shown in the last
        // step gets hidden.
        double drawn = std::nan("");
        if (s->withRay != -1) {
            const double r = OneRay::isHaveShadow(s, lines, s->withRay);
            if (r == -1) {
                s->param.reset();
            } else {
                if (r != s->withRay) s->param.reset();  // cut short: it ignites nothing
                // The ray reaches a quarter of the droplet's width past its end: cut at 150 with
                // an originalWidth of 40, it is drawn 160 long.
                drawn = r + s->originalWidth / 4;
                // The smoke goes to the ray's tip. There is one smoke per beam, so with several
                // rays the last one drawn sets its place.
                _smokePos = {s->startX - drawn * std::sin(phi), s->startY + drawn * std::cos(phi)};
                ++_raysDrawn;
            }
        }
        // The pointer form of any_cast gives null for an empty or different content instead of
        // throwing, so spans without a cone are passed over.
        if (auto* const* ray = std::any_cast<WaterBoy::RayParam*>(&s->rayParam); ray && *ray)
            OneRay::updateRayState((*ray)->rayImage.get(), (*ray)->rayState, drawn, phi, s->startX, s->startY);
    }
    setSmoke(_raysDrawn > 0);
    for (SimpleLine* s : linesY) s->clear();
}

// The position follows the ray at every step, but the animation starts or stops only on a change;
// otherwise it would restart each step.
void OneRaySunshine::setSmoke(bool on) {
    if (on) _smoke->setPosition(float(_smokePos.x), float(_smokePos.y));
    if (on == _smokeOn) return;
    _smokeOn = on;
    if (on) {
        _smoke->onIdleSmoke();
        if (auto* top = Game::someAll()) top->addChild(_smoke);
    } else {
        _smoke->removeFromParent(false);
        _smoke->offSmoke();
    }
}

void OneRaySunshine::dispose() {
    if (_disposed) return;
    _disposed = true;
    _smoke->removeFromParent(false);
    _smoke->dispose();
    _mesh->removeFromParent(false);
    _mesh->dispose();
    // Both lists are released here, the raw spans included, so no pointer taken from linesY may be
    // used afterwards.
    for (auto* list : {&lines, &linesY}) {
        for (SimpleLine* s : *list) s->dispose();
        list->clear();
    }
}

}  // namespace tristate
