#pragma once
// Joints between two bodies: pivot, distance, line and weld. Each is either stiff or a
// soft spring given by frequency (Hz) and damping ratio, solved implicitly so that high
// frequencies stay stable at a large step.
#include <limits>
#include <memory>

#include "engine/physics/Types.h"

struct cpBody;
struct cpConstraint;
struct cpConstraintClass;

namespace engine::physics {

class Body;
class Compound;
class JointBatch;
class World;
struct JointConstraint;

// What a joint's solver reads and writes on every iteration of a step, worked out by its
// pre-step (the bodies as of that pre-step). The world copies the rows of the joints it
// solves into one list per kind, in the solver's order (JointBatch), so that an iteration
// reads them one after another; a joint's own entry points solve its own row.
struct PivotRow {
    cpBody* a = nullptr;
    cpBody* b = nullptr;
    Vec2 r1, r2;
    Vec2 bias;  // the anchors' separation x the bias rate
    Vec2 jAcc;
    double k11 = 0, k12 = 0, k22 = 0;  // inverse of the effective-mass tensor (symmetric)
    double massScale = 1.0, impulseScale = 0.0;
    double maxJ = 0.0;  // the largest impulse of this step
};

struct DistanceRow {
    cpBody* a = nullptr;
    cpBody* b = nullptr;
    Vec2 n;
    // The lever of the line on each body (r x n).
    double cr1 = 0, cr2 = 0;
    double jAcc = 0;
    // The soft constraint's factors of this step, taken together where the solve needs them:
    // -massScale x effective mass, biasRate x error, and impulseScale.
    double gain = 0, bias = 0, impulseScale = 0;
    // The bounds of the accumulated impulse in this step.
    double low = 0, high = 0;
    // A unit impulse's change of each body's velocity and spin.
    Vec2 pushA, pushB;
    double turnA = 0, turnB = 0;
};

struct LineRow {
    cpBody* a = nullptr;
    cpBody* b = nullptr;
    Vec2 rA, r2, axis;  // the row across the line is axis.perp()
    // -massScale x effective mass and biasRate x error, across the line and along it.
    double gainPerp = 0, biasPerp = 0, gainAxis = 0, biasAxis = 0;
    double jPerp = 0, jAxis = 0;
    double impulseScale = 0.0;
    double maxJ = 0.0;  // the largest impulse of this step
    int side = 0;       // along the line: 0 free, -1 below min, +1 above max, 2 equality
};

class Joint : public std::enable_shared_from_this<Joint> {
public:
    virtual ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    Body* body1() const { return body1_.get(); }
    Body* body2() const { return body2_.get(); }
    void setBody1(std::shared_ptr<Body> body);
    void setBody2(std::shared_ptr<Body> body);

    // In force; an inactive joint exerts nothing.
    bool active() const { return active_; }
    void setActive(bool active);
    // When set the two bodies do not interact with each other.
    bool ignore() const { return ignore_; }
    void setIgnore(bool ignore);
    // A stiff joint holds exactly; a soft one behaves as a damped spring.
    bool stiff() const { return stiff_; }
    void setStiff(bool stiff);
    double frequency() const { return frequency_; }
    void setFrequency(double hz);
    double damping() const { return damping_; }
    void setDamping(double ratio);
    double maxForce() const { return maxForce_; }
    void setMaxForce(double force);
    // On (the default), each step starts from the impulse of the step before, which makes the
    // solver converge faster. Off, each step solves the joint afresh.
    bool warmStarting() const { return warmStarting_; }
    void setWarmStarting(bool on) { warmStarting_ = on; }

    // World membership (needs both bodies); a joint in a compound follows the compound.
    World* world() const { return world_; }
    void setWorld(World* world);
    Compound* compound() const { return compound_; }
    void setCompound(Compound* compound);

    // Size of the impulse of the last step.
    double impulse() const;

    // Internal: the solver entry points called by the Chipmunk constraint class.
    virtual void preStep(double dt) = 0;
    virtual void warmStart(double coef) = 0;
    // Forgets the accumulated impulse, for a step that is not warm-started.
    virtual void clearImpulse() = 0;
    virtual void solve(double dt) = 0;
    virtual double impulseSize() const = 0;
    // Pre-steps the constraint's joint into a row of the batch (none when the joint exerts
    // nothing in this step). False, with nothing done, when the batch cannot solve it (not a
    // joint with rows, or one that is not warm-started): Chipmunk's entry points do then.
    static bool preStepInto(cpConstraint* c, JointBatch& batch, double dt);
    // The constraint's kind for the solver's layout: 0 pivot, 1 distance, 2 line, 3 any other
    // (kSolverKinds in all).
    static int solverKindOf(const cpConstraint* c);
    // Ask for the cache lines that a joint's pre-step reads: those of its constraint (which
    // lead to the joint and its bodies), then once they have come those of the joint and its
    // bodies. A constraint of another kind is left alone.
    static void readAheadOfConstraint(const cpConstraint* c);
    static void readAheadOfPreStep(const cpConstraint* c);
    static constexpr int kSolverKinds = 4;
    // Internal: renewed whenever a joint enters a space or is given other bodies, or a body's
    // type changes in Chipmunk: what the solver's layout of the joints is found from besides
    // Chipmunk's list (World::orderJoints). Nothing else of a shape or body changes it.
    static std::uint64_t layoutStamp() { return layoutStamp_; }
    static void layoutChanged() { ++layoutStamp_; }
    void sync();
    // A body of this joint leaves its space: the joint leaves it too and waits to return.
    void bodyLeavingSpace();
    bool syncQueued = false;

protected:
    Joint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2);
    // Soft-constraint coefficients of this step (see Joint.cpp).
    struct Softness {
        double biasRate = 0.0;
        double massScale = 1.0;
        double impulseScale = 0.0;
    };
    Softness softness(double dt) const;
    Softness softnessFor(double dt) const;
    double maxImpulse(double dt) const { return maxForce_ * dt; }
    // Wakes both bodies so a changed parameter takes effect.
    void wake() const;
    cpConstraint* constraint() const;
    // Chipmunk's constraint lives in the joint, right after the solver state of its kind:
    // the solver's loop reads the constraint's class and then that state on every iteration,
    // from neighbouring cache lines. Each kind makes it in its constructor and takes it out
    // of its space in its destructor.
    struct ConstraintRoom {
        alignas(8) unsigned char bytes[112];
    };
    void makeConstraint(ConstraintRoom& room, const cpConstraintClass* solver);
    void dropConstraint();

    JointConstraint* c_ = nullptr;
    std::shared_ptr<Body> body1_;
    std::shared_ptr<Body> body2_;

private:
    friend class World;
    friend class Compound;
    template <class J>
    static bool preStepActive(J& joint, JointBatch& batch, double dt);
    void touch();

    bool active_ = true;
    bool ignore_ = false;
    bool stiff_ = true;
    bool warmStarting_ = true;
    double frequency_ = 10.0;
    double damping_ = 1.0;
    double maxForce_ = std::numeric_limits<double>::infinity();
    World* world_ = nullptr;
    World* spaceWorld_ = nullptr;
    Compound* compound_ = nullptr;
    bool bodiesPending_ = false;
    static inline std::uint64_t layoutStamp_ = 1;
    // The coefficients last worked out and the step's time they are for (0: none).
    mutable double softDt_ = 0.0;
    mutable Softness softKept_;
};

// Holds anchor1 (body 1's frame) on anchor2 (body 2's frame).
class PivotJoint : public Joint {
public:
    static std::shared_ptr<PivotJoint> make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 anchor1, Vec2 anchor2);
    Vec2 anchor1() const { return anchor1_; }
    Vec2 anchor2() const { return anchor2_; }
    void setAnchor1(Vec2 a);
    void setAnchor2(Vec2 a);

    void preStep(double dt) override;
    void warmStart(double coef) override;
    void clearImpulse() override;
    void solve(double dt) override;
    double impulseSize() const override { return row_.jAcc.length(); }

    PivotJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2);
    ~PivotJoint() override;

private:
    friend class Joint;
    friend class JointBatch;
    void preStepRow(PivotRow& r, double dt);
    PivotRow row_;
    bool on_ = false;  // active in this step
    ConstraintRoom room_;
    Vec2 anchor1_, anchor2_;
};

// Keeps the distance between the anchors within [jointMin, jointMax].
class DistanceJoint : public Joint {
public:
    static std::shared_ptr<DistanceJoint> make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 anchor1, Vec2 anchor2,
                                               double jointMin, double jointMax);
    Vec2 anchor1() const { return anchor1_; }
    Vec2 anchor2() const { return anchor2_; }
    void setAnchor1(Vec2 a);
    void setAnchor2(Vec2 a);
    double jointMin() const { return min_; }
    double jointMax() const { return max_; }
    void setJointMin(double v);
    void setJointMax(double v);

    void preStep(double dt) override;
    void warmStart(double coef) override;
    void clearImpulse() override;
    void solve(double dt) override;
    double impulseSize() const override { return std::abs(row_.jAcc); }

    DistanceJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, double mn, double mx);
    ~DistanceJoint() override;

private:
    friend class Joint;
    friend class JointBatch;
    void preStepRow(DistanceRow& r, double dt);
    DistanceRow row_;
    int side_ = 0;  // 0 inactive, -1 below min, +1 above max, 2 equality
    ConstraintRoom room_;
    Vec2 anchor1_, anchor2_;
    double min_, max_;
};

// Lets anchor2 slide along a line through anchor1 with the given direction (both in body
// 1's frame), between jointMin and jointMax along it.
class LineJoint : public Joint {
public:
    static std::shared_ptr<LineJoint> make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 anchor1, Vec2 anchor2,
                                           Vec2 direction, double jointMin, double jointMax);
    Vec2 anchor1() const { return anchor1_; }
    Vec2 anchor2() const { return anchor2_; }
    Vec2 direction() const { return direction_; }
    void setAnchor1(Vec2 a);
    void setAnchor2(Vec2 a);
    void setDirection(Vec2 d);
    double jointMin() const { return min_; }
    double jointMax() const { return max_; }
    void setJointMin(double v);
    void setJointMax(double v);

    void preStep(double dt) override;
    void warmStart(double coef) override;
    void clearImpulse() override;
    void solve(double dt) override;
    double impulseSize() const override { return std::abs(row_.jPerp) + std::abs(row_.jAxis); }

    LineJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, Vec2 dir, double mn, double mx);
    ~LineJoint() override;

private:
    friend class Joint;
    friend class JointBatch;
    void preStepRow(LineRow& r, double dt);
    LineRow row_;
    bool on_ = false;  // active in this step
    ConstraintRoom room_;
    Vec2 anchor1_, anchor2_, direction_;
    double min_, max_;
};

// Holds the anchors together and the relative rotation at its value when made.
class WeldJoint : public Joint {
public:
    static std::shared_ptr<WeldJoint> make(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 anchor1, Vec2 anchor2,
                                           double phase = 0.0);
    Vec2 anchor1() const { return anchor1_; }
    Vec2 anchor2() const { return anchor2_; }
    void setAnchor1(Vec2 a);
    void setAnchor2(Vec2 a);
    double phase() const { return phase_; }
    void setPhase(double p);

    void preStep(double dt) override;
    void warmStart(double coef) override;
    void clearImpulse() override;
    void solve(double dt) override;
    double impulseSize() const override { return jAcc_.length() + std::abs(aAcc_); }

    WeldJoint(std::shared_ptr<Body> b1, std::shared_ptr<Body> b2, Vec2 a1, Vec2 a2, double phase);
    ~WeldJoint() override;

private:
    Vec2 anchor1_, anchor2_;
    double phase_;
    Vec2 r1_, r2_, c_err_, jAcc_;
    double k11_ = 0, k12_ = 0, k22_ = 0;  // inverse of the effective-mass tensor (symmetric)
    double angMass_ = 0, angErr_ = 0, aAcc_ = 0;
    Softness soft_;
    double dt_ = 0.0;
    ConstraintRoom room_;
};

}  // namespace engine::physics
