#pragma once
// The solver's work on the joints' rows (Joint.h): the warm start and one iteration of each
// kind, shared by the joints' own entry points (Joint.cpp) and the world's batch of rows
// (JointBatch.cpp), so that both give the same results to the bit.
#include <algorithm>
#include <cmath>

#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/Joint.h"

namespace engine::physics::rows {

inline Vec2 relVel(const cpBody* a, const cpBody* b, Vec2 r1, Vec2 r2) {
    Vec2 va = Vec2{a->v.x, a->v.y} + r1.perp() * a->w;
    Vec2 vb = Vec2{b->v.x, b->v.y} + r2.perp() * b->w;
    return vb - va;
}

[[gnu::always_inline]] inline void applyImp(cpBody* body, Vec2 j, Vec2 r) {
    body->v = cpvadd(body->v, cpvmult(cpv(j.x, j.y), body->m_inv));
    body->w += body->i_inv * r.cross(j);
}

[[gnu::always_inline]] inline void applyPair(cpBody* a, cpBody* b, Vec2 r1, Vec2 r2, Vec2 j) {
    applyImp(a, -j, r1);
    applyImp(b, j, r2);
}

// The root is taken only when the vector is longer than max (never for the usual infinite max).
inline Vec2 clampLength(Vec2 v, double max) {
    const double l2 = v.lengthSquared();
    if (!(l2 > max * max) || !(l2 > 0.0)) return v;
    return v * (max / std::sqrt(l2));
}

inline void warmStart(const PivotRow& r, double coef) { applyPair(r.a, r.b, r.r1, r.r2, r.jAcc * coef); }

inline void solve(PivotRow& r) {
    cpBody* a = r.a;
    cpBody* b = r.b;
    Vec2 rhs = relVel(a, b, r.r1, r.r2) + r.bias;
    Vec2 m{r.k11 * rhs.x + r.k12 * rhs.y, r.k12 * rhs.x + r.k22 * rhs.y};
    Vec2 j = -m * r.massScale - r.jAcc * r.impulseScale;
    Vec2 old = r.jAcc;
    r.jAcc = clampLength(r.jAcc + j, r.maxJ);
    applyPair(a, b, r.r1, r.r2, r.jAcc - old);
}

// An impulse j along the line: -j on the first body, +j on the second.
[[gnu::always_inline]] inline void push(const DistanceRow& r, double j) {
    r.a->v.x -= r.pushA.x * j;
    r.a->v.y -= r.pushA.y * j;
    r.a->w -= r.turnA * j;
    r.b->v.x += r.pushB.x * j;
    r.b->v.y += r.pushB.y * j;
    r.b->w += r.turnB * j;
}

inline void warmStart(const DistanceRow& r, double coef) { push(r, r.jAcc * coef); }

// The speed of separation along the line: (vb - va) . n + wb (r2 x n) - wa (r1 x n).
inline void solve(DistanceRow& r) {
    const cpBody* a = r.a;
    const cpBody* b = r.b;
    const double vn = (b->v.x - a->v.x) * r.n.x + (b->v.y - a->v.y) * r.n.y + b->w * r.cr2 - a->w * r.cr1;
    const double old = r.jAcc;
    r.jAcc = std::clamp(old + (r.gain * (vn + r.bias) - r.impulseScale * old), r.low, r.high);
    push(r, r.jAcc - old);
}

inline void warmStart(const LineRow& r, double coef) {
    applyPair(r.a, r.b, r.rA, r.r2, (r.axis.perp() * r.jPerp + r.axis * r.jAxis) * coef);
}

inline void solve(LineRow& r) {
    cpBody* a = r.a;
    cpBody* b = r.b;
    const double maxJ = r.maxJ;
    {
        const Vec2 perp = r.axis.perp();
        double vn = relVel(a, b, r.rA, r.r2).dot(perp);
        double lambda = r.gainPerp * (vn + r.biasPerp) - r.impulseScale * r.jPerp;
        double old = r.jPerp;
        r.jPerp = std::clamp(old + lambda, -maxJ, maxJ);
        applyPair(a, b, r.rA, r.r2, perp * (r.jPerp - old));
    }
    if (r.side != 0) {
        double vn = relVel(a, b, r.rA, r.r2).dot(r.axis);
        double lambda = r.gainAxis * (vn + r.biasAxis) - r.impulseScale * r.jAxis;
        double old = r.jAxis;
        double next = old + lambda;
        if (r.side == -1) next = std::max(0.0, next);
        if (r.side == 1) next = std::min(0.0, next);
        r.jAxis = std::clamp(next, -maxJ, maxJ);
        applyPair(a, b, r.rA, r.r2, r.axis * (r.jAxis - old));
    }
}

}  // namespace engine::physics::rows
