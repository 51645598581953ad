#include "engine/physics/Joint.h"
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <numbers>

#include "engine/physics/Body.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/Compound.h"
#include "engine/physics/JointBatch.h"
#include "engine/physics/JointRows.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

// A joint's Chipmunk constraint. The owner lies just before it, beside the class pointer
// that Chipmunk reads first.
struct JointConstraint {
    Joint* owner;
    cpConstraint base;
};

namespace {
Joint* ownerOf(cpConstraint* c) {
    return reinterpret_cast<JointConstraint*>(reinterpret_cast<char*>(c) - offsetof(JointConstraint, base))->owner;
}

// Each kind of joint gets a class of its own whose entry points call its solver directly,
// which Chipmunk's solver loop calls many times a step for every joint.
template <class J>
void preStepOf(cpConstraint* c, cpFloat dt) {
    static_cast<J*>(ownerOf(c))->J::preStep(dt);
}
template <class J>
void warmStartOf(cpConstraint* c, cpFloat coef) {
    auto* joint = static_cast<J*>(ownerOf(c));
    if (joint->warmStarting()) joint->J::warmStart(coef);
    else joint->J::clearImpulse();
}
// The solve runs ten times a step for every joint: taken into its entry point whole.
template <class J>
[[gnu::flatten]] void solveOf(cpConstraint* c, cpFloat dt) {
    static_cast<J*>(ownerOf(c))->J::solve(dt);
}
template <class J>
cpFloat impulseOf(cpConstraint* c) {
    return static_cast<J*>(ownerOf(c))->J::impulseSize();
}
template <class J>
const cpConstraintClass kSolverOf = {preStepOf<J>, warmStartOf<J>, solveOf<J>, impulseOf<J>};

using rows::applyPair;
using rows::clampLength;
using rows::relVel;

cpVect cv(Vec2 v) { return cpv(v.x, v.y); }
Vec2 vv(cpVect v) { return {v.x, v.y}; }

// Lever arm of a body-frame anchor, in world orientation, from the centre of gravity.
Vec2 arm(const cpBody* b, Vec2 anchor) { return vv(cpTransformVect(b->transform, cpvsub(cv(anchor), b->cog))); }

double scalarMass(const cpBody* a, const cpBody* b, Vec2 r1, Vec2 r2, Vec2 n) {
    double c1 = r1.cross(n), c2 = r2.cross(n);
    double k = a->m_inv + b->m_inv + a->i_inv * c1 * c1 + b->i_inv * c2 * c2;
    return (k > 1e-12 && std::isfinite(k)) ? 1.0 / k : 0.0;
}

// Inverse of the 2x2 effective-mass tensor of a point constraint; zero when unsolvable.
void pointMass(const cpBody* a, const cpBody* b, Vec2 r1, Vec2 r2, double& m11, double& m12, double& m22) {
    double ms = a->m_inv + b->m_inv;
    double k11 = ms + a->i_inv * r1.y * r1.y + b->i_inv * r2.y * r2.y;
    double k12 = -a->i_inv * r1.x * r1.y - b->i_inv * r2.x * r2.y;
    double k22 = ms + a->i_inv * r1.x * r1.x + b->i_inv * r2.x * r2.x;
    double det = k11 * k22 - k12 * k12;
    if (!(std::abs(det) > 1e-18) || !std::isfinite(det)) {
        m11 = m12 = m22 = 0.0;
        return;
    }
    double inv = 1.0 / det;
    m11 = k22 * inv;
    m12 = -k12 * inv;
    m22 = k11 * inv;
}

}  // namespace

Joint::Joint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2) : body1_(std::move(b1)), body2_(std::move(b2)) {}

Joint::~Joint() = default;

void Joint::makeConstraint(ConstraintRoom& room, const cpConstraintClass* solver) {
    static_assert(sizeof(JointConstraint) <= sizeof(ConstraintRoom) && alignof(JointConstraint) <= alignof(ConstraintRoom));
    c_ = new (room.bytes) JointConstraint{};
    cpConstraintInit(&c_->base, solver, body1_ ? body1_->cp() : nullptr, body2_ ? body2_->cp() : nullptr);
    c_->owner = this;
    c_->base.userData = this;
}

void Joint::dropConstraint() {
    if (c_->base.space) cpSpaceRemoveConstraint(c_->base.space, &c_->base);
    c_->~JointConstraint();
}

cpConstraint* Joint::constraint() const { return &c_->base; }

void Joint::readAheadOfConstraint(const cpConstraint* c) {
    const char* p = reinterpret_cast<const char*>(c) - offsetof(JointConstraint, base);
    __builtin_prefetch(p);
    __builtin_prefetch(p + sizeof(JointConstraint) - 1);
}

void Joint::readAheadOfPreStep(const cpConstraint* c) {
    const cpConstraintClass* k = c->klass;
    const std::size_t size = k == &kSolverOf<PivotJoint>      ? sizeof(PivotJoint)
                             : k == &kSolverOf<DistanceJoint> ? sizeof(DistanceJoint)
                             : k == &kSolverOf<LineJoint>     ? sizeof(LineJoint)
                                                              : 0;
    if (size == 0) return;
    const char* joint = reinterpret_cast<const char*>(ownerOf(const_cast<cpConstraint*>(c)));
    for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(joint + at);
    __builtin_prefetch(joint + size - 1);
    // Of the bodies: the inverse mass and moment, the position and the rotation.
    for (const cpBody* b : {c->a, c->b}) {
        const char* body = reinterpret_cast<const char*>(b);
        __builtin_prefetch(body + offsetof(cpBody, m_inv));
        __builtin_prefetch(body + offsetof(cpBody, p));
        __builtin_prefetch(body + offsetof(cpBody, transform));
        __builtin_prefetch(body + offsetof(cpBody, transform) + sizeof(cpTransform) - 1);
    }
}

int Joint::solverKindOf(const cpConstraint* c) {
    const cpConstraintClass* k = c->klass;
    if (k == &kSolverOf<PivotJoint>) return 0;
    if (k == &kSolverOf<DistanceJoint>) return 1;
    if (k == &kSolverOf<LineJoint>) return 2;
    return 3;
}

// A pivot or line joint exerts something whenever it is active.
template <class J>
bool Joint::preStepActive(J& joint, JointBatch& batch, double dt) {
    if (!joint.warmStarting()) return false;
    if (!joint.active()) joint.preStep(dt);
    else joint.preStepRow(batch.slot(joint), dt);
    return true;
}

bool Joint::preStepInto(cpConstraint* c, JointBatch& batch, double dt) {
    const cpConstraintClass* k = c->klass;
    if (k == &kSolverOf<PivotJoint>) return preStepActive(static_cast<PivotJoint&>(*ownerOf(c)), batch, dt);
    if (k == &kSolverOf<LineJoint>) return preStepActive(static_cast<LineJoint&>(*ownerOf(c)), batch, dt);
    if (k == &kSolverOf<DistanceJoint>) {
        auto& joint = static_cast<DistanceJoint&>(*ownerOf(c));
        if (!joint.warmStarting()) return false;
        DistanceRow& r = batch.slot(joint);
        joint.preStepRow(r, dt);
        if (joint.side_ == 0) {
            // It exerts nothing in this step: its impulse is cleared, its row given back.
            joint.row_.jAcc = r.jAcc;
            batch.dropDistance();
        }
        return true;
    }
    return false;
}

void Joint::touch() {
    World* w = spaceWorld_ ? spaceWorld_ : world_;
    if (!w) {
        sync();
        return;
    }
    w->scheduleSync(shared_from_this());
}

void Joint::setBody1(std::shared_ptr<Body> body) {
    if (body == body1_) return;
    body1_ = std::move(body);
    bodiesPending_ = true;
    touch();
}

void Joint::setBody2(std::shared_ptr<Body> body) {
    if (body == body2_) return;
    body2_ = std::move(body);
    bodiesPending_ = true;
    touch();
}

void Joint::wake() const {
    if (body1_ && body1_->isDynamic()) cpBodyActivate(body1_->cp());
    if (body2_ && body2_->isDynamic()) cpBodyActivate(body2_->cp());
}

void Joint::setActive(bool active) {
    active_ = active;
    wake();
}

void Joint::setStiff(bool stiff) {
    stiff_ = stiff;
    softDt_ = 0.0;
    wake();
}

void Joint::setIgnore(bool ignore) {
    ignore_ = ignore;
    wake();
    c_->base.collideBodies = ignore ? cpFalse : cpTrue;
}

void Joint::setFrequency(double hz) {
    if (acceptFinite(hz, "joint frequency")) frequency_ = hz;
    softDt_ = 0.0;
    wake();
}

void Joint::setDamping(double ratio) {
    if (acceptFinite(ratio, "joint damping")) damping_ = std::max(0.0, ratio);
    softDt_ = 0.0;
    wake();
}

void Joint::setMaxForce(double force) {
    if (std::isnan(force)) {
        engine::logLine("physics: refused a non-finite value for joint max force");
        return;
    }
    maxForce_ = std::max(0.0, force);
    wake();
}

void Joint::setWorld(World* world) {
    if (world == world_) return;
    auto self = shared_from_this();
    if (world_) world_->detachJoint(*this);
    world_ = world;
    if (world_) world_->attachJoint(self);
    touch();
}

void Joint::setCompound(Compound* compound) {
    if (compound == compound_) return;
    if (compound) compound->addJoint(shared_from_this());
    else compound_->removeJoint(*this);
}

double Joint::impulse() const { return impulseSize(); }

void Joint::sync() {
    auto self = shared_from_this();
    cpConstraint* c = constraint();
    World* target = (world_ && body1_ && body2_ && body1_ != body2_) ? world_ : nullptr;
    if (spaceWorld_ && (spaceWorld_ != target || bodiesPending_)) {
        if (c->space) cpSpaceRemoveConstraint(c->space, c);
        spaceWorld_ = nullptr;
    }
    if (bodiesPending_ && !c->space) {
        bodiesPending_ = false;
        c->a = body1_ ? body1_->cp() : nullptr;
        c->b = body2_ ? body2_->cp() : nullptr;
        // The world's solver keeps the joints' layout by their bodies while nothing changes
        // (World::orderJoints); coming back to Chipmunk's list may leave the list as it was.
        layoutChanged();
    }
    if (target && !spaceWorld_) {
        if (target->locked()) {
            target->scheduleSync(self);
        } else if (body1_->cp()->space != target->space() || body2_->cp()->space != target->space()) {
            // Chipmunk solves a joint only between bodies of its space: wait for both.
            target->waitForBodies(self);
        } else {
            cpSpaceAddConstraint(target->space(), c);
            spaceWorld_ = target;
            // A new joint may take the place in the list and the address of one that left.
            layoutChanged();
        }
    }
}

void Joint::bodyLeavingSpace() {
    cpConstraint* c = constraint();
    if (c->space) cpSpaceRemoveConstraint(c->space, c);
    World* w = spaceWorld_;
    spaceWorld_ = nullptr;
    if (w && world_ == w) w->waitForBodies(shared_from_this());
}

// The soft constraint. With w = 2 pi f, z the damping ratio and h the step, the spring and
// damper are solved implicitly for the effective mass m of each constraint row:
//   a1 = 2 z + h w,  a2 = h w a1,  a3 = 1 / (1 + a2)
//   impulse = -(a2 a3) m (Cdot + (w / a1) C) - a3 * accumulated impulse
// This is the exact backward-Euler step of a damped spring of stiffness m w^2 and damping
// 2 m z w, so it stays stable at any frequency and step. A stiff joint uses the plain
// solve with Chipmunk's positional bias.
Joint::Softness Joint::softnessFor(double dt) const {
    Softness s;
    if (stiff_) {
        s.biasRate = dt > 0.0 ? (1.0 - std::pow(c_->base.errorBias, dt)) / dt : 0.0;
        s.massScale = 1.0;
        s.impulseScale = 0.0;
        return s;
    }
    if (frequency_ <= 0.0) {
        s.biasRate = 0.0;
        s.massScale = 0.0;
        s.impulseScale = 1.0;
        return s;
    }
    double omega = 2.0 * std::numbers::pi * frequency_;
    double a1 = 2.0 * damping_ + dt * omega;
    double a2 = dt * omega * a1;
    double a3 = 1.0 / (1.0 + a2);
    s.biasRate = a1 > 0.0 ? omega / a1 : 0.0;
    s.massScale = a2 * a3;
    s.impulseScale = a3;
    return s;
}

// The coefficients are worked out again only when the step's time or the joint's spring
// (stiff, frequency, damping) has changed since.
Joint::Softness Joint::softness(double dt) const {
    if (dt == softDt_) return softKept_;
    softDt_ = dt;
    softKept_ = softnessFor(dt);
    return softKept_;
}

// Pivot -----------------------------------------------------------------------------

std::shared_ptr<PivotJoint> PivotJoint::make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2) {
    return std::allocate_shared<PivotJoint>(chipmunkmemory::PooledAllocator<PivotJoint>{}, std::move(b1), std::move(b2), a1, a2);
}

PivotJoint::PivotJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2)
    : Joint(std::move(b1), std::move(b2)), anchor1_(a1), anchor2_(a2) {
    makeConstraint(room_, &kSolverOf<PivotJoint>);
}

PivotJoint::~PivotJoint() { dropConstraint(); }

void PivotJoint::setAnchor1(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor1_ = a;
    wake();
}
void PivotJoint::setAnchor2(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor2_ = a;
    wake();
}

void PivotJoint::preStep(double dt) { preStepRow(row_, dt); }

// The row is the joint's own, or its row in the world's batch (which starts from the joint's
// accumulated impulses).
void PivotJoint::preStepRow(PivotRow& r, double dt) {
    cpBody* a = r.a = constraint()->a;
    cpBody* b = r.b = constraint()->b;
    on_ = active();
    r.maxJ = maxImpulse(dt);
    if (!on_) {
        r.jAcc = {};
        return;
    }
    r.r1 = arm(a, anchor1_);
    r.r2 = arm(b, anchor2_);
    pointMass(a, b, r.r1, r.r2, r.k11, r.k12, r.k22);
    const Softness soft = softness(dt);
    r.bias = ((vv(b->p) + r.r2) - (vv(a->p) + r.r1)) * soft.biasRate;
    r.massScale = soft.massScale;
    r.impulseScale = soft.impulseScale;
}

void PivotJoint::warmStart(double coef) {
    if (on_) rows::warmStart(row_, coef);
}

void PivotJoint::clearImpulse() { row_.jAcc = {}; }

void PivotJoint::solve(double) {
    if (on_) rows::solve(row_);
}

// Distance --------------------------------------------------------------------------

std::shared_ptr<DistanceJoint> DistanceJoint::make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2,
                                                   double mn, double mx) {
    return std::allocate_shared<DistanceJoint>(chipmunkmemory::PooledAllocator<DistanceJoint>{}, std::move(b1), std::move(b2), a1,
                                               a2, mn, mx);
}

DistanceJoint::DistanceJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, double mn, double mx)
    : Joint(std::move(b1), std::move(b2)), anchor1_(a1), anchor2_(a2), min_(mn), max_(mx) {
    makeConstraint(room_, &kSolverOf<DistanceJoint>);
}

DistanceJoint::~DistanceJoint() { dropConstraint(); }

void DistanceJoint::setAnchor1(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor1_ = a;
    wake();
}
void DistanceJoint::setAnchor2(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor2_ = a;
    wake();
}
void DistanceJoint::setJointMin(double v) {
    if (acceptFinite(v, "joint minimum")) min_ = v;
    wake();
}
void DistanceJoint::setJointMax(double v) {
    if (acceptFinite(v, "joint maximum")) max_ = v;
    wake();
}

void DistanceJoint::preStep(double dt) { preStepRow(row_, dt); }

// The row is the joint's own, or its row in the world's batch (which starts from the joint's
// accumulated impulses).
void DistanceJoint::preStepRow(DistanceRow& r, double dt) {
    cpBody* a = r.a = constraint()->a;
    cpBody* b = r.b = constraint()->b;
    const double maxJ = maxImpulse(dt);
    side_ = 0;
    if (!active()) {
        r.jAcc = 0.0;
        return;
    }
    const Vec2 r1 = arm(a, anchor1_);
    const Vec2 r2 = arm(b, anchor2_);
    Vec2 d = (vv(b->p) + r2) - (vv(a->p) + r1);
    double dist = d.length();
    r.n = dist > 1e-9 ? d / dist : Vec2{1.0, 0.0};
    double err = 0.0;
    if (max_ - min_ <= 1e-9) {
        side_ = 2;
        err = dist - min_;
    } else if (dist < min_) {
        side_ = -1;
        err = dist - min_;
    } else if (dist > max_) {
        side_ = 1;
        err = dist - max_;
    }
    if (side_ == 0) r.jAcc = 0.0;
    const Softness soft = softness(dt);
    r.gain = -soft.massScale * scalarMass(a, b, r1, r2, r.n);
    r.bias = soft.biasRate * err;
    r.impulseScale = soft.impulseScale;
    // What a unit impulse along the line does to each body, and the impulse's bounds.
    r.cr1 = r1.cross(r.n);
    r.cr2 = r2.cross(r.n);
    r.pushA = r.n * a->m_inv;
    r.pushB = r.n * b->m_inv;
    r.turnA = a->i_inv * r.cr1;
    r.turnB = b->i_inv * r.cr2;
    r.low = side_ == -1 ? 0.0 : -maxJ;
    r.high = side_ == 1 ? 0.0 : maxJ;
}

// An inactive joint has side 0 from its pre-step (nothing changes a joint during the solve).
void DistanceJoint::warmStart(double coef) {
    if (side_ != 0) rows::warmStart(row_, coef);
}

void DistanceJoint::clearImpulse() { row_.jAcc = 0.0; }

void DistanceJoint::solve(double) {
    if (side_ != 0) rows::solve(row_);
}

// Line ------------------------------------------------------------------------------

std::shared_ptr<LineJoint> LineJoint::make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, Vec2 dir,
                                           double mn, double mx) {
    return std::allocate_shared<LineJoint>(chipmunkmemory::PooledAllocator<LineJoint>{}, std::move(b1), std::move(b2), a1, a2,
                                           dir, mn, mx);
}

LineJoint::LineJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, Vec2 dir, double mn, double mx)
    : Joint(std::move(b1), std::move(b2)), anchor1_(a1), anchor2_(a2), direction_(dir), min_(mn), max_(mx) {
    makeConstraint(room_, &kSolverOf<LineJoint>);
}

LineJoint::~LineJoint() { dropConstraint(); }

void LineJoint::setAnchor1(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor1_ = a;
    wake();
}
void LineJoint::setAnchor2(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor2_ = a;
    wake();
}
void LineJoint::setDirection(Vec2 d) {
    if (acceptFinite(d, "joint direction")) direction_ = d;
    wake();
}
void LineJoint::setJointMin(double v) {
    if (acceptFinite(v, "joint minimum")) min_ = v;
    wake();
}
void LineJoint::setJointMax(double v) {
    if (acceptFinite(v, "joint maximum")) max_ = v;
    wake();
}

void LineJoint::preStep(double dt) { preStepRow(row_, dt); }

// The row is the joint's own, or its row in the world's batch (which starts from the joint's
// accumulated impulses).
void LineJoint::preStepRow(LineRow& r, double dt) {
    cpBody* a = r.a = constraint()->a;
    cpBody* b = r.b = constraint()->b;
    r.side = 0;
    on_ = active();
    r.maxJ = maxImpulse(dt);
    if (!on_) {
        r.jPerp = r.jAxis = 0.0;
        return;
    }
    Vec2 r1 = arm(a, anchor1_);
    r.r2 = arm(b, anchor2_);
    Vec2 d = (vv(b->p) + r.r2) - (vv(a->p) + r1);
    Vec2 dir = direction_.normalized();
    if (dir.lengthSquared() == 0.0) dir = {1.0, 0.0};
    r.axis = vv(cpTransformVect(a->transform, cv(dir)));
    const Vec2 perp = r.axis.perp();
    r.rA = r1 + d;
    const double errPerp = d.dot(perp);
    const double massPerp = scalarMass(a, b, r.rA, r.r2, perp);
    double s = d.dot(r.axis);
    double errAxis = 0.0;
    if (max_ - min_ <= 1e-9) {
        r.side = 2;
        errAxis = s - min_;
    } else if (s < min_) {
        r.side = -1;
        errAxis = s - min_;
    } else if (s > max_) {
        r.side = 1;
        errAxis = s - max_;
    } else {
        r.jAxis = 0.0;
    }
    const double massAxis = scalarMass(a, b, r.rA, r.r2, r.axis);
    const Softness soft = softness(dt);
    r.gainPerp = -soft.massScale * massPerp;
    r.biasPerp = soft.biasRate * errPerp;
    r.gainAxis = -soft.massScale * massAxis;
    r.biasAxis = soft.biasRate * errAxis;
    r.impulseScale = soft.impulseScale;
}

void LineJoint::warmStart(double coef) {
    if (on_) rows::warmStart(row_, coef);
}

void LineJoint::clearImpulse() { row_.jPerp = row_.jAxis = 0.0; }

void LineJoint::solve(double) {
    if (on_) rows::solve(row_);
}

// Weld ------------------------------------------------------------------------------

std::shared_ptr<WeldJoint> WeldJoint::make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, double phase) {
    return std::allocate_shared<WeldJoint>(chipmunkmemory::PooledAllocator<WeldJoint>{}, std::move(b1), std::move(b2), a1, a2,
                                           phase);
}

WeldJoint::WeldJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, double phase)
    : Joint(std::move(b1), std::move(b2)), anchor1_(a1), anchor2_(a2), phase_(phase) {
    makeConstraint(room_, &kSolverOf<WeldJoint>);
}

WeldJoint::~WeldJoint() { dropConstraint(); }

void WeldJoint::setAnchor1(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor1_ = a;
    wake();
}
void WeldJoint::setAnchor2(Vec2 a) {
    if (acceptFinite(a, "joint anchor")) anchor2_ = a;
    wake();
}
void WeldJoint::setPhase(double p) {
    if (acceptFinite(p, "joint phase")) phase_ = p;
    wake();
}

void WeldJoint::preStep(double dt) {
    cpBody* a = constraint()->a;
    cpBody* b = constraint()->b;
    dt_ = dt;
    if (!active()) {
        jAcc_ = {};
        aAcc_ = 0.0;
        return;
    }
    r1_ = arm(a, anchor1_);
    r2_ = arm(b, anchor2_);
    pointMass(a, b, r1_, r2_, k11_, k12_, k22_);
    c_err_ = (vv(b->p) + r2_) - (vv(a->p) + r1_);
    double k = a->i_inv + b->i_inv;
    angMass_ = (k > 1e-18 && std::isfinite(k)) ? 1.0 / k : 0.0;
    angErr_ = (b->a - a->a) - phase_;
    soft_ = softness(dt);
}

void WeldJoint::warmStart(double coef) {
    if (!active()) return;
    cpBody* a = constraint()->a;
    cpBody* b = constraint()->b;
    applyPair(a, b, r1_, r2_, jAcc_ * coef);
    a->w -= aAcc_ * coef * a->i_inv;
    b->w += aAcc_ * coef * b->i_inv;
}

void WeldJoint::clearImpulse() {
    jAcc_ = {};
    aAcc_ = 0.0;
}

void WeldJoint::solve(double) {
    if (!active()) return;
    cpBody* a = constraint()->a;
    cpBody* b = constraint()->b;
    double maxJ = maxImpulse(dt_);
    {
        double wr = b->w - a->w;
        double lambda = -soft_.massScale * angMass_ * (wr + soft_.biasRate * angErr_) - soft_.impulseScale * aAcc_;
        double old = aAcc_;
        aAcc_ = std::clamp(old + lambda, -maxJ, maxJ);
        double d = aAcc_ - old;
        a->w -= d * a->i_inv;
        b->w += d * b->i_inv;
    }
    Vec2 rhs = relVel(a, b, r1_, r2_) + c_err_ * soft_.biasRate;
    Vec2 m{k11_ * rhs.x + k12_ * rhs.y, k12_ * rhs.x + k22_ * rhs.y};
    Vec2 j = -m * soft_.massScale - jAcc_ * soft_.impulseScale;
    Vec2 old = jAcc_;
    jAcc_ = clampLength(jAcc_ + j, maxJ);
    applyPair(a, b, r1_, r2_, jAcc_ - old);
}

}  // namespace engine::physics
