#include "engine/physics/Body.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>

#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

namespace {
cpVect cv(Vec2 v) { return cpv(v.x, v.y); }
Vec2 vv(cpVect v) { return {v.x, v.y}; }

cpBodyType toCp(BodyType t) {
    switch (t) {
        case BodyType::Static: return CP_BODY_TYPE_STATIC;
        case BodyType::Kinematic: return CP_BODY_TYPE_KINEMATIC;
        case BodyType::Dynamic: break;
    }
    return CP_BODY_TYPE_DYNAMIC;
}

// Chipmunk's position and velocity passes walk its list of awake bodies, whose order follows
// the bodies' falling asleep and waking rather than their place in memory, so on a large level
// each update would wait for its body's cache lines. Each update asks for the lines of the body
// kReadAhead places on in the list, and for the layer's body of the one half as far (whose
// Chipmunk body has come by then), so that they arrive while the bodies between are updated.
// `cursor` is the pass's place in the list (World::BodyPasses), -1 once the calls have left
// the list's order (nothing is read ahead then). Reading ahead changes no value.
constexpr int kReadAhead = 8;

// The bytes of a Chipmunk body that a pass reads: from its start to `upTo`, and the line of
// its sleeping state (read by the velocity update) when `sleepLine` is set.
template <std::size_t upTo, bool sleepLine, class LayerBodyNeeded>
inline void readAhead(const cpBody* cpb, int& cursor, LayerBodyNeeded layerBodyNeeded) {
    const cpArray* bodies = cpb->space->dynamicBodies;
    const int i = cursor;
    if (i < 0 || bodies->num < World::kReadAheadFrom) return;
    if (i >= bodies->num || bodies->arr[i] != cpb) {
        cursor = -1;
        return;
    }
    cursor = i + 1;
    if (i + kReadAhead < bodies->num) {
        const char* ahead = static_cast<const char*>(bodies->arr[i + kReadAhead]);
        for (std::size_t at = 0; at < upTo; at += 64) __builtin_prefetch(ahead + at);
        __builtin_prefetch(ahead + upTo - 1);
        if constexpr (sleepLine) __builtin_prefetch(ahead + offsetof(cpBody, sleeping.idleTime));
    }
    if (i + kReadAhead / 2 < bodies->num) {
        const auto* half = static_cast<const cpBody*>(bodies->arr[i + kReadAhead / 2]);
        if (half->userData && layerBodyNeeded(half)) static_cast<const Body*>(half->userData)->readAhead();
    }
}

World::BodyPasses& passesOf(const cpBody* cpb) { return static_cast<World*>(cpb->space->userData)->bodyPasses; }

void velocityFunc(cpBody* cpb, cpVect gravity, cpFloat damping, cpFloat dt);

// The velocity pass reads the mass and moment, the velocities, force and torque; the position
// pass everything up to the body's space.
void readAheadOfVelocity(const cpBody* cpb) {
    readAhead<offsetof(cpBody, t) + sizeof(cpFloat), true>(cpb, passesOf(cpb).velocity,
                                                           [](const cpBody* b) { return b->velocity_func == velocityFunc; });
}

// Chipmunk's own integration, for a body whose velocity needs nothing of the layer's body.
void plainVelocityFunc(cpBody* cpb, cpVect gravity, cpFloat damping, cpFloat dt) {
    if (cpb->space) readAheadOfVelocity(cpb);
    cpBodyUpdateVelocity(cpb, gravity, damping, dt);
}

// Gravity acts on the gravitational mass; the persistent and fluid forces are added here
// because Chipmunk clears its own force after every step.
// Integrates the velocity with the body's forces (its own and the fluids') and its share of
// gravity. A body with none of these goes back to Chipmunk's own integration, which gives
// the same velocities without reading the body; setting one of them brings this back.
void velocityFunc(cpBody* cpb, cpVect gravity, cpFloat damping, cpFloat dt) {
    if (cpb->space) readAheadOfVelocity(cpb);
    auto* body = static_cast<Body*>(cpBodyGetUserData(cpb));
    Vec2 f;
    double t = 0.0;
    body->takeForces(f, t);
    cpb->f = cv(f);
    cpb->t = t;
    cpBodyUpdateVelocity(cpb, cpvmult(gravity, body->gravityScale()), damping, dt);
    if (!body->ownVelocityNeeded()) cpBodySetVelocityUpdateFunc(cpb, plainVelocityFunc);
}

// Integrates the position, then lets the world hold back a fast body that would pass
// through a static or kinematic shape in this step.
void positionFunc(cpBody* cpb, cpFloat dt) {
    if (cpb->space)
        readAhead<offsetof(cpBody, space) + sizeof(cpSpace*), false>(cpb, passesOf(cpb).position,
                                                                     [](const cpBody*) { return true; });
    cpVect before = cpb->p;
    cpBodyUpdatePosition(cpb, dt);
    if (!cpb->space) return;
    auto* body = static_cast<Body*>(cpb->userData);
    // Most moves are shorter than the swept test looks at: told apart here, from what the
    // body keeps, without walking its shapes.
    const double core = World::kSweepCoreShare * body->smallestSolidSize();
    if (!(core > 0.0) || !std::isfinite(core)) return;
    const cpVect move = cpvsub(cpb->p, before);
    if (!body->isBullet() && cpvlengthsq(move) <= core * core) return;
    static_cast<World*>(cpb->space->userData)->sweep(*body, vv(before));
}
}  // namespace

void* Body::operator new(std::size_t size) { return chipmunkmemory::take(size); }
void Body::operator delete(void* p) { engine_physics_cp_free(p); }

std::shared_ptr<Body> Body::make(BodyType type, Vec2 position) {
    if (!position.finite()) {
        engine::logLine("physics: refused a non-finite value for body position");
        position = {};
    }
    return std::shared_ptr<Body>(new Body(type, position));
}

Body::Body(BodyType type, Vec2 position) : type_(type) {
    switch (type) {
        case BodyType::Static: body_ = cpBodyNewStatic(); break;
        case BodyType::Kinematic: body_ = cpBodyNewKinematic(); break;
        case BodyType::Dynamic: body_ = cpBodyNew(1.0, 1.0); break;
    }
    cpBodySetUserData(body_, this);
    cpBodySetVelocityUpdateFunc(body_, velocityFunc);
    cpBodySetPositionUpdateFunc(body_, positionFunc);
    cpBodySetPosition(body_, cv(position));
    applyMass();
}

Body::~Body() {
    if (cpSpace* space = body_->space) {
        // Only reached when a world is torn down around it; the world removes everything first.
        for (auto& s : shapes_.items())
            if (s->inSpace_ && s->cp()->space == space) cpSpaceRemoveShape(space, s->cp());
        cpSpaceRemoveBody(space, body_);
    }
    for (auto& s : shapes_.items()) {
        s->inSpace_ = false;
        s->solidityChanged();
        s->body_ = nullptr;
        s->cp()->body = nullptr;
    }
    for (auto& s : removedShapes_) {
        if (s->cp()->body == body_) s->cp()->body = nullptr;
    }
    cpBodyFree(body_);
}

bool Body::canTouchChipmunk() const { return !(body_->space && cpSpaceIsLocked(body_->space)); }

void Body::touch() {
    World* w = spaceWorld_ ? spaceWorld_ : world_;
    if (!w) {
        sync();
        return;
    }
    w->scheduleSync(shared_from_this());
}

void Body::setType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    typePending_ = true;
    changedAt_ = Shape::stateChanged();  // its pairs' decision to interact asks whether it is dynamic
    Shape::kinematicChanged();
    touch();
}

Vec2 Body::position() const { return vv(cpBodyGetPosition(body_)); }

void Body::setPosition(Vec2 position) {
    if (!acceptFinite(position, "body position")) return;
    cpBodySetPosition(body_, cv(position));
    if (type_ == BodyType::Static && body_->space) {
        reindexPending_ = true;
        touch();
    }
}

double Body::rotation() const { return cpBodyGetAngle(body_); }

void Body::setRotation(double radians) {
    if (!acceptFinite(radians, "body rotation")) return;
    cpBodySetAngle(body_, radians);
    if (type_ == BodyType::Static && body_->space) {
        reindexPending_ = true;
        touch();
    }
}

Vec2 Body::velocity() const { return vv(cpBodyGetVelocity(body_)); }

void Body::setVelocity(Vec2 velocity) {
    if (!acceptFinite(velocity, "body velocity")) return;
    if (type_ == BodyType::Static) return;
    cpBodySetVelocity(body_, cv(velocity));
}

double Body::angularVel() const { return cpBodyGetAngularVelocity(body_); }

void Body::setAngularVel(double velocity) {
    if (!acceptFinite(velocity, "body angular velocity")) return;
    if (type_ == BodyType::Static) return;
    if (!allowRotation_ && type_ == BodyType::Dynamic) velocity = 0.0;
    cpBodySetAngularVelocity(body_, velocity);
}

void Body::ownVelocity() {
    if (type_ == BodyType::Dynamic) cpBodySetVelocityUpdateFunc(body_, velocityFunc);
}

void Body::addFluidForce(Vec2 force, double torque) {
    fluidForce_ += force;
    fluidTorque_ += torque;
    ownVelocity();
}

void Body::setForce(Vec2 force) {
    if (!acceptFinite(force, "body force")) return;
    force_ = force;
    ownVelocity();
    if (type_ == BodyType::Dynamic) cpBodyActivate(body_);
}

void Body::setTorque(double torque) {
    if (!acceptFinite(torque, "body torque")) return;
    torque_ = torque;
    ownVelocity();
    if (type_ == BodyType::Dynamic) cpBodyActivate(body_);
}

void Body::takeForces(Vec2& force, double& torque) {
    force = force_ + fluidForce_;
    torque = torque_ + fluidTorque_;
    fluidForce_ = {};
    fluidTorque_ = 0.0;
}

void Body::applyImpulse(Vec2 impulse, bool sleepStays) { applyImpulseAt(impulse, worldCOM(), sleepStays); }

void Body::applyImpulseAt(Vec2 impulse, Vec2 point, bool sleepStays) {
    if (!acceptFinite(impulse, "impulse") || !acceptFinite(point, "impulse point")) return;
    if (type_ != BodyType::Dynamic) return;
    applyMass();
    if (sleepStays && cpBodyIsSleeping(body_)) {
        Vec2 r = point - worldCOM();
        body_->v = cpvadd(body_->v, cpvmult(cv(impulse), body_->m_inv));
        body_->w += body_->i_inv * r.cross(impulse);
        return;
    }
    cpBodyApplyImpulseAtWorldPoint(body_, cv(impulse), cv(point));
}

double Body::mass() const {
    computeMass();
    return mass_;
}
double Body::inertia() const {
    computeMass();
    return inertia_;
}
Vec2 Body::localCOM() const {
    computeMass();
    return localCom_;
}

double Body::gravMass() const { return gravMassSet_ ? gravMass_ : mass(); }

void Body::setGravMass(double gravMass) {
    if (!acceptFinite(gravMass, "gravitational mass")) return;
    gravMass_ = gravMass;
    gravMassSet_ = true;
    ownVelocity();
}

void Body::resetGravMass() { gravMassSet_ = false; }

double Body::gravityScale() const {
    double m = mass();
    return m > 0.0 ? gravMass() / m : 1.0;
}

Bounds Body::bounds() const {
    const auto& shapes = shapes_.items();
    if (shapes.empty()) {
        Vec2 p = position();
        return {p.x, p.y, p.x, p.y};
    }
    Bounds b = shapes.front()->worldBounds();
    for (const auto& s : shapes) {
        Bounds o = s->worldBounds();
        b.minX = std::min(b.minX, o.minX);
        b.minY = std::min(b.minY, o.minY);
        b.maxX = std::max(b.maxX, o.maxX);
        b.maxY = std::max(b.maxY, o.maxY);
    }
    return b;
}

double Body::smallestSolidSize() const {
    if (!solidSizeStale_) return solidSize_;
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto& s : shapes_.items())
        if (s->inSpace_ && !s->sensorEnabled() && !s->fluidEnabled()) smallest = std::min(smallest, s->size());
    solidSize_ = smallest;
    solidSizeStale_ = false;
    return smallest;
}

void Body::readAhead() const {
    // What the position step reads (the swept test's threshold) and what the own velocity
    // step reads (the forces, the masses).
    __builtin_prefetch(&solidSize_);
    __builtin_prefetch(&force_);
    __builtin_prefetch(&gravMassSet_);
}

void Body::readAheadOfWalk() const {
    __builtin_prefetch(&type_);
    __builtin_prefetch(&world_);
    __builtin_prefetch(&userData_);
}

bool Body::isSleeping() const { return cpBodyIsSleeping(body_) != cpFalse; }

void Body::setAllowRotation(bool allow) {
    if (allow == allowRotation_) return;
    allowRotation_ = allow;
    if (!allow && type_ == BodyType::Dynamic && canTouchChipmunk()) cpBodySetAngularVelocity(body_, 0.0);
    massChanged();
}

Vec2 Body::localPointToWorld(Vec2 p) const { return vv(cpBodyLocalToWorld(body_, cv(p))); }
Vec2 Body::worldPointToLocal(Vec2 p) const { return vv(cpBodyWorldToLocal(body_, cv(p))); }
Vec2 Body::localVectorToWorld(Vec2 v) const { return v.rotated(rotation()); }
Vec2 Body::worldVectorToLocal(Vec2 v) const { return v.rotated(-rotation()); }

void Body::setWorld(World* world) {
    if (world == world_) return;
    auto self = shared_from_this();
    if (world_) world_->detachBody(*this);
    world_ = world;
    changedAt_ = Shape::stateChanged();  // its pairs' decision to interact asks for its world
    if (isKinematic()) Shape::kinematicChanged();
    if (world_) world_->attachBody(self);
    touch();
}

void Body::setCompound(Compound* compound) {
    if (compound == compound_) return;
    if (compound) compound->addBody(shared_from_this());
    else compound_->removeBody(*this);
}

Shape* Body::addShape(std::shared_ptr<Shape> shape) {
    if (!shape) {
        engine::logLine("physics: refused to add a missing shape to a body");
        return nullptr;
    }
    Shape* ref = shape.get();
    if (shape->body_ == this) return ref;
    if (shape->body_) shape->body_->removeShape(*shape);
    shape->body_ = this;
    shape->solidityChanged();
    if (!shape->inSpace_) shape->cp()->body = body_;
    shapes_.add(shape);
    addedShapes_.push_back(shape);
    massChanged();
    touch();
    return ref;
}

void Body::removeShape(Shape& shape) {
    if (shape.body_ != this) return;
    std::shared_ptr<Shape> keep = shapes_.remove(shape);
    if (!keep) return;
    shape.solidityChanged();
    shape.body_ = nullptr;
    removedShapes_.push_back(keep);
    massChanged();
    touch();
}

void Body::clearShapes() {
    if (shapes_.empty()) return;
    for (auto& s : shapes_.items()) {
        s->solidityChanged();
        s->body_ = nullptr;
        removedShapes_.push_back(s);
    }
    solidSizeStale_ = true;
    shapes_.clear();
    massChanged();
    touch();
}

void Body::massChanged() {
    massPending_ = true;
    cpMassPending_ = true;
    // Applied to Chipmunk before the next step (or the next impulse), so adding many shapes
    // costs one mass computation.
    World* w = spaceWorld_ ? spaceWorld_ : world_;
    if (w) w->scheduleMass(shared_from_this());
}

void Body::geometryPending(Shape& shape) {
    reshapedShapes_.push_back(shape.shared_from_this());
    touch();
}

void Body::computeMass() const {
    if (!massPending_) return;
    massPending_ = false;
    double m = 0.0, io = 0.0;
    Vec2 c;
    for (const auto& s : shapes_.items()) {
        double sm = s->material()->density() * s->area();
        m += sm;
        c += s->localCentroid() * sm;
        io += s->momentAboutOrigin(sm);
    }
    if (m > 0.0) {
        c = c / m;
        io -= m * c.lengthSquared();
    } else {
        c = {};
    }
    mass_ = m;
    localCom_ = c;
    double moment = io > 0.0 ? io : (m > 0.0 ? m : 1.0);
    inertia_ = allowRotation_ ? moment : std::numeric_limits<double>::infinity();
}

void Body::applyMass() {
    computeMass();
    if (!cpMassPending_ || !canTouchChipmunk()) return;
    cpMassPending_ = false;
    if (type_ != BodyType::Dynamic || cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC) return;
    cpVect pos = cpBodyGetPosition(body_);
    cpBodySetMass(body_, mass_ > 0.0 ? mass_ : 1.0);
    cpBodySetMoment(body_, inertia_);
    cpBodySetCenterOfGravity(body_, cv(localCom_));
    cpBodySetPosition(body_, pos);
}

void Body::sync() {
    auto self = shared_from_this();
    World* target = world_;
    // Leave the old space.
    if (spaceWorld_ && spaceWorld_ != target) {
        cpSpace* space = spaceWorld_->space();
        // Walked in place (nothing here changes the lists), so leaving allocates nothing.
        const auto leave = [&](const std::vector<std::shared_ptr<Shape>>& shapes) {
            for (const auto& s : shapes) {
                if (s->inSpace_ && s->cp()->space == space && s->cp()->body == body_) {
                    cpSpaceRemoveShape(space, s->cp());
                    s->inSpace_ = false;
                    s->solidityChanged();
                    solidSizeStale_ = true;
                }
            }
        };
        leave(shapes_.items());
        leave(removedShapes_);
        if (body_->space == space) {
            std::vector<Joint*> joints;
            cpBodyEachConstraint(
                body_,
                [](cpBody*, cpConstraint* c, void* d) {
                    static_cast<std::vector<Joint*>*>(d)->push_back(static_cast<Joint*>(c->userData));
                },
                &joints);
            for (Joint* j : joints) j->bodyLeavingSpace();
            cpSpaceRemoveBody(space, body_);
        }
        spaceWorld_ = nullptr;
    }
    // Shapes taken off this body.
    std::vector<std::shared_ptr<Shape>> removed;
    removed.swap(removedShapes_);
    for (auto& s : removed) {
        if (s->body_ == this) continue;  // taken off and put back before this sync
        if (s->inSpace_ && s->cp()->body == body_ && s->cp()->space) {
            cpSpaceRemoveShape(s->cp()->space, s->cp());
            s->inSpace_ = false;
            s->solidityChanged();
            solidSizeStale_ = true;
        }
        if (!s->inSpace_ && s->body_ == nullptr && s->cp()->body == body_) s->cp()->body = nullptr;
        if (!s->inSpace_ && s->body_ && s->body_ != this) s->cp()->body = s->body_->cp();
    }
    bool typeChanged = false;
    if (typePending_) {
        typePending_ = false;
        cpBodySetType(body_, toCp(type_));
        Joint::layoutChanged();  // the solver's layout counts dynamic bodies only
        // Chipmunk moves the shapes of a body in its space into the static index with it.
        if (type_ == BodyType::Static && spaceWorld_ && body_->space) {
            std::size_t moved = 0;
            for (const auto& s : shapes_.items()) moved += s->inSpace_ ? 1 : 0;
            spaceWorld_->bodyMadeStatic(moved);
        }
        changedAt_ = Shape::stateChanged();
        Shape::kinematicChanged();
        if (type_ == BodyType::Dynamic) {
            cpBodySetVelocityUpdateFunc(body_, velocityFunc);
            cpBodySetPositionUpdateFunc(body_, positionFunc);
        }
        cpMassPending_ = true;
        applyMass();  // Chipmunk zeroes a new dynamic body's mass
        typeChanged = true;
    }
    // Enter the new space.
    bool entered = typeChanged;
    if (target && !spaceWorld_) {
        if (target->locked()) {
            target->scheduleSync(self);
        } else {
            cpSpaceAddBody(target->space(), body_);
            spaceWorld_ = target;
            entered = true;
        }
    }
    std::vector<std::shared_ptr<Shape>> reshaped;
    reshaped.swap(reshapedShapes_);
    for (auto& s : reshaped) {
        if (s->body_ != this || !s->geometryPending_) continue;
        s->geometryPending_ = false;
        s->applyGeometry();
        s->staticMemo_.index = nullptr;  // as Shape::solidityChanged
        if (s->inSpace_ && spaceWorld_ && type_ == BodyType::Static) {
            cpSpaceReindexShape(spaceWorld_->space(), s->cp());
            spaceWorld_->staticMoved();
        }
    }
    std::vector<std::shared_ptr<Shape>> added;
    added.swap(addedShapes_);
    if (spaceWorld_) {
        cpSpace* space = spaceWorld_->space();
        const std::vector<std::shared_ptr<Shape>>& current = entered ? shapes_.items() : added;
        for (const auto& s : current) {
            if (s->body_ != this) continue;
            if (s->inSpace_ && s->cp()->body != body_) {
                cpSpaceRemoveShape(s->cp()->space, s->cp());
                s->inSpace_ = false;
                s->solidityChanged();
            }
            if (s->inSpace_) continue;
            s->cp()->body = body_;
            if (type_ == BodyType::Static) {
                spaceWorld_->staticShapeAdded(*s);
            } else {
                cpSpaceAddShape(space, s->cp());
                s->inSpace_ = true;
                s->solidityChanged();
            }
        }
        if (reindexPending_) {
            reindexPending_ = false;
            cpSpaceReindexShapesForBody(space, body_);
            spaceWorld_->staticMoved();
        }
        if (entered) massChanged();
    } else {
        reindexPending_ = false;
    }
}

}  // namespace engine::physics
