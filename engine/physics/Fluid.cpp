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

bool overlap(const Shape& a, const Shape& b, Outline& out) {
    Outline pa, pb;
    a.worldOutline(pa);
    b.worldOutline(pb);
    ccw(pa);
    ccw(pb);
    out = clipConvex(pa, pb);
    return out.size() >= 3;
}
}  // namespace

double overlapArea(const Shape& a, const Shape& b, Vec2* centroidOut) {
    Outline o;
    if (!overlap(a, b, o)) return 0.0;
    if (centroidOut) *centroidOut = centroid(o);
    return std::abs(signedArea(o));
}

void applyFluidForces(const Shape& fluid, const Shape& other, Vec2 gravity, double dt) {
    Body* body = other.body();
    Body* fluidBody = fluid.body();
    if (!body || !fluidBody || !body->isDynamic() || dt <= 0.0) return;
    Outline o;
    if (!overlap(other, fluid, o)) return;
    double area = std::abs(signedArea(o));
    if (area <= 1e-12) return;
    Vec2 c = centroid(o);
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
        double moment = polarMoment(o, c);
        double decay = 1.0 - std::exp(-viscosity * moment * dt * iInv);
        body->setAngularVel(body->angularVel() - wrel * decay);
    }
}

}  // namespace engine::physics
