#include "engine/physics/Fluid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Shape.h"

namespace engine::physics {

namespace {
// Working outlines of the fluid computations, kept from step to step so that a step in a
// fluid allocates nothing.
struct Scratch {
    Outline a, b, clipped, work;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

void ccw(Outline& p) {
    if (signedArea(p) < 0.0) std::reverse(p.begin(), p.end());
}

// Polar second moment of area of a polygon about its centroid c.
double polarMoment(const Outline& p, Vec2 c) {
    double sum1 = 0.0, sum2 = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 v1 = p[i] - c, v2 = p[(i + 1) % p.size()] - c;
        double a = v2.cross(v1);
        sum1 += a * (v1.dot(v1) + v1.dot(v2) + v2.dot(v2));
        sum2 += a;
    }
    if (sum2 == 0.0) return 0.0;
    double area = std::abs(signedArea(p));
    return std::abs(area * sum1 / (6.0 * sum2));
}

// Exact area and first moment of the disc (centre origin, radius r) intersected with the
// counter-clockwise convex polygon `poly` (given relative to the centre): the sum over the
// polygon's edges of disc-and-triangle pieces (origin, edge), each a triangle where the
// edge runs inside the circle and a circular sector where it runs outside.
void discPolygon(double r, const Outline& poly, double& area, Vec2& moment) {
    area = 0.0;
    moment = {};
    auto triangle = [&](Vec2 p, Vec2 q) {
        double a = 0.5 * p.cross(q);
        area += a;
        moment += (p + q) * (a / 3.0);
    };
    auto sector = [&](Vec2 p, Vec2 q) {
        double from = std::atan2(p.y, p.x);
        double theta = std::atan2(p.cross(q), p.dot(q));
        double to = from + theta;
        area += 0.5 * r * r * theta;
        moment += Vec2{std::sin(to) - std::sin(from), std::cos(from) - std::cos(to)} * (r * r * r / 3.0);
    };
    const double r2 = r * r;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 d = b - a;
        double qa = d.dot(d), qb = 2.0 * a.dot(d), qc = a.dot(a) - r2;
        double disc = qb * qb - 4.0 * qa * qc;
        if (qa <= 0.0) continue;
        if (disc <= 0.0) {
            sector(a, b);
            continue;
        }
        double sq = std::sqrt(disc);
        double t1 = std::clamp((-qb - sq) / (2.0 * qa), 0.0, 1.0);
        double t2 = std::clamp((-qb + sq) / (2.0 * qa), 0.0, 1.0);
        Vec2 p1 = a + d * t1, p2 = a + d * t2;
        if (t1 > 0.0) sector(a, p1);
        if (t2 > t1) triangle(p1, p2);
        if (t2 < 1.0) sector(p2, b);
    }
}

// Overlap of a circle with a convex polygon: area, centroid and (approximately, from the
// circle) the polar moment.
bool circleOverlap(const Circle& circle, const Shape& poly, double& area, Vec2& c, double& moment) {
    Outline& p = scratch().a;
    poly.worldOutline(p);
    ccw(p);
    Vec2 centre = circle.worldCentre();
    for (Vec2& v : p) v -= centre;
    Vec2 m;
    discPolygon(circle.radius(), p, area, m);
    if (area <= 1e-12) return false;
    c = centre + m / area;
    moment = 0.5 * area * circle.radius() * circle.radius();
    return true;
}

// The overlap outline of two shapes, in the scratch space (valid until the next call).
const Outline* overlap(const Shape& a, const Shape& b) {
    Scratch& s = scratch();
    a.worldOutline(s.a);
    b.worldOutline(s.b);
    ccw(s.a);
    ccw(s.b);
    clipConvex(s.a, s.b, s.clipped, s.work);
    return s.clipped.size() >= 3 ? &s.clipped : nullptr;
}
}  // namespace

double overlapArea(const Shape& a, const Shape& b, Vec2* centroidOut) {
    double area = 0.0, moment = 0.0;
    Vec2 c;
    if (a.isCircle() && b.isPolygon()) {
        if (!circleOverlap(*a.asCircle(), b, area, c, moment)) return 0.0;
        if (centroidOut) *centroidOut = c;
        return area;
    }
    const Outline* o = overlap(a, b);
    if (!o) return 0.0;
    if (centroidOut) *centroidOut = centroid(*o);
    return std::abs(signedArea(*o));
}

void applyFluidForces(const Shape& fluid, const Shape& other, Vec2 gravity, double dt) {
    Body* body = other.body();
    Body* fluidBody = fluid.body();
    if (!body || !fluidBody || !body->isDynamic() || dt <= 0.0) return;
    double area = 0.0, moment = 0.0;
    Vec2 c;
    if (other.isCircle() && fluid.isPolygon()) {
        if (!circleOverlap(*other.asCircle(), fluid, area, c, moment)) return;
    } else {
        const Outline* o = overlap(other, fluid);
        if (!o) return;
        area = std::abs(signedArea(*o));
        if (area <= 1e-12) return;
        c = centroid(*o);
        moment = polarMoment(*o, c);
    }
    const cpBody* cb = body->cp();
    Vec2 com = body->worldCOM();
    Vec2 r = c - com;

    // Buoyancy, integrated with the body's other forces this step.
    Vec2 buoyancy = -gravity * (fluid.fluidDensity() * area);
    body->addFluidForce(buoyancy, r.cross(buoyancy));

    double viscosity = fluid.viscosity();
    if (viscosity <= 0.0) return;
    // Drag: linear part at the centroid, against the velocity relative to the fluid there.
    Vec2 fluidCom = fluidBody->worldCOM();
    Vec2 vFluid = fluidBody->velocity() + (c - fluidCom).perp() * fluidBody->angularVel();
    Vec2 vBody = Vec2{cb->v.x, cb->v.y} + r.perp() * cb->w;
    Vec2 vrel = vBody - vFluid;
    double speed = vrel.length();
    double mInv = cb->m_inv, iInv = cb->i_inv;
    if (speed > 1e-12) {
        Vec2 n = vrel / speed;
        double rn = r.cross(n);
        double kInv = mInv + iInv * rn * rn;  // inverse effective mass along n at c
        if (kInv > 0.0) {
            double decay = 1.0 - std::exp(-viscosity * area * dt * kInv);
            double j = speed * decay / kInv;
            Vec2 impulse = n * -j;
            body->applyImpulseAt(impulse, c);
        }
    }
    // Angular part: torque -viscosity x polar moment of the overlap x relative spin.
    if (iInv > 0.0) {
        double wrel = cb->w - fluidBody->angularVel();
        double decay = 1.0 - std::exp(-viscosity * moment * dt * iInv);
        body->setAngularVel(body->angularVel() - wrel * decay);
    }
}

}  // namespace engine::physics
