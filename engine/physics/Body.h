#pragma once
// Rigid bodies: static, dynamic or kinematic, with shapes, a persistent force, a
// gravitational mass apart from the mass, callback types and user data.
#include <memory>
#include <vector>

#include "engine/physics/Roster.h"
#include "engine/physics/Types.h"

struct cpBody;

namespace engine::physics {

class Compound;
class Joint;
class Shape;
class World;

enum class BodyType { Static, Dynamic, Kinematic };

class Body : public std::enable_shared_from_this<Body> {
public:
    static std::shared_ptr<Body> make(BodyType type = BodyType::Dynamic, Vec2 position = {});
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    // Bodies come from the physics layer's heap (ChipmunkMemory.h), beside one another.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    BodyType type() const { return type_; }
    void setType(BodyType type);
    bool isStatic() const { return type_ == BodyType::Static; }
    bool isDynamic() const { return type_ == BodyType::Dynamic; }
    bool isKinematic() const { return type_ == BodyType::Kinematic; }

    // Position of the body's origin (its local (0, 0)) and rotation in radians.
    Vec2 position() const;
    void setPosition(Vec2 position);
    double rotation() const;
    void setRotation(double radians);
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    double angularVel() const;
    void setAngularVel(double velocity);

    // A force (at the centre of mass) and a torque kept from step to step until changed.
    Vec2 force() const { return force_; }
    void setForce(Vec2 force);
    double torque() const { return torque_; }
    void setTorque(double torque);

    // An impulse at the centre of mass. With sleepStays a sleeping body's velocity changes
    // but the body stays asleep.
    void applyImpulse(Vec2 impulse, bool sleepStays = false);
    void applyImpulseAt(Vec2 impulse, Vec2 worldPoint, bool sleepStays = false);

    // Mass and moment from the shapes' densities (dynamic bodies; others report 0 / infinity).
    double mass() const;
    double inertia() const;
    // Gravity acts on gravMass: by default it equals the mass and follows it.
    double gravMass() const;
    void setGravMass(double gravMass);
    void resetGravMass();
    bool gravMassIsDefault() const { return !gravMassSet_; }
    Vec2 localCOM() const;
    Vec2 worldCOM() const { return localPointToWorld(localCOM()); }
    Bounds bounds() const;
    bool isSleeping() const;

    bool allowRotation() const { return allowRotation_; }
    void setAllowRotation(bool allow);
    // A bullet is swept against static and kinematic shapes on every move, not only on moves
    // longer than half its smallest shape (see World.h).
    bool isBullet() const { return bullet_; }
    void setBullet(bool bullet) { bullet_ = bullet; }

    Vec2 localPointToWorld(Vec2 p) const;
    Vec2 worldPointToLocal(Vec2 p) const;
    Vec2 localVectorToWorld(Vec2 v) const;
    Vec2 worldVectorToLocal(Vec2 v) const;

    // World membership; setWorld(nullptr) takes the body out.
    World* world() const { return world_; }
    void setWorld(World* world);
    Compound* compound() const { return compound_; }
    // Moves the body into the compound (taking it into the compound's world), or out of
    // its compound with null: a body taken out of its compound also leaves the compound's
    // world (its pairs end as for any removal); put it into a world again with setWorld.
    void setCompound(Compound* compound);

    const std::vector<std::shared_ptr<Shape>>& shapes() const { return shapes_.items(); }
    // Adds the shape (taking it off any other body) and answers it; null (logged) for a
    // null shape, as the shape factories give for bad input.
    Shape* addShape(std::shared_ptr<Shape> shape);
    void removeShape(Shape& shape);
    void clearShapes();

    CbTypeSet& cbTypes() { return cbTypes_; }
    const CbTypeSet& cbTypes() const { return cbTypes_; }
    UserData& userData() { return userData_; }
    const UserData& userData() const { return userData_; }
    // The object the body belongs to; its shapes answer to it as well (World.h).
    Owner owner() const { return owner_; }
    void setOwner(Owner owner) { owner_ = owner; }

    cpBody* cp() const { return body_; }

    // Internal to the layer.
    void massChanged();
    void applyMass();
    void geometryPending(Shape& shape);
    void sync();
    void addFluidForce(Vec2 force, double torque);
    // The body has a force, torque or gravitational mass of its own.
    bool ownVelocityNeeded() const {
        return gravMassSet_ || force_ != Vec2{} || torque_ != 0.0 || fluidForce_ != Vec2{} || fluidTorque_ != 0.0;
    }
    double gravityScale() const;
    void takeForces(Vec2& force, double& torque);
    // Asks for the cache lines that the step's position and velocity updates read.
    void readAhead() const;
    // Asks for the cache lines that a walk of the awake bodies reads (World::awakeBody and
    // what its callers read: the world, the type, the named values).
    void readAheadOfWalk() const;
    // The size (Shape::size) of the smallest solid shape in the space, infinity with none;
    // kept until one of its shapes' solidity, geometry or place in a space changes, or a
    // shape joins or leaves it.
    double smallestSolidSize() const;
    // The Shape::stateStamp of the body's last change of type or world.
    std::uint64_t changedAt() const { return changedAt_; }
    bool syncQueued = false;
    bool massQueued = false;

private:
    friend class World;
    friend class Compound;
    friend class Shape;
    Body(BodyType type, Vec2 position);
    void touch();
    void ownVelocity();
    void computeMass() const;
    bool canTouchChipmunk() const;

    cpBody* body_;
    BodyType type_;
    bool bullet_ = false;
    // Read by every position step (the swept test's threshold).
    mutable double solidSize_ = 0.0;
    mutable bool solidSizeStale_ = true;
    bool typePending_ = false;
    mutable bool massPending_ = true;  // our mass values are stale
    bool cpMassPending_ = true;        // Chipmunk's are
    bool reindexPending_ = false;
    std::uint64_t changedAt_ = 0;
    World* world_ = nullptr;
    World* spaceWorld_ = nullptr;
    Compound* compound_ = nullptr;
    Roster<Shape> shapes_;
    std::vector<std::shared_ptr<Shape>> removedShapes_;
    std::vector<std::shared_ptr<Shape>> addedShapes_;
    std::vector<std::shared_ptr<Shape>> reshapedShapes_;
    Vec2 force_;
    double torque_ = 0.0;
    Vec2 fluidForce_;
    double fluidTorque_ = 0.0;
    mutable double mass_ = 0.0;
    mutable double inertia_ = 0.0;
    double gravMass_ = 0.0;
    bool gravMassSet_ = false;
    mutable Vec2 localCom_;
    bool allowRotation_ = true;
    CbTypeSet cbTypes_;
    UserData userData_;
    Owner owner_ = nullptr;
};

}  // namespace engine::physics
