/*
 * Solves a step's joints as plain rows, one list per kind, while a list of runs keeps the order in
 * which the constraints came. A step calls gather first, then the warm start and the iterations,
 * then finish, which hands the impulses back and empties the batch. Row i and joint i of a kind
 * belong together, so both lists must grow and shrink as one.
 */
#include "engine/physics/JointBatch.h"

#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/JointRows.h"

namespace engine::physics {

namespace {
// Lists of fewer joints read nothing ahead: their joints stay in the cache between steps.
constexpr std::size_t kReadAheadFrom = 256;
}  // namespace

void JointBatch::clear() {
    runs_.clear();
    pivots_.clear();
    distances_.clear();
    lines_.clear();
    pivotJoints_.clear();
    distanceJoints_.clear();
    lineJoints_.clear();
    constraints_.clear();
}

// Each list gets room for n, since one kind may make up the whole step, and alternating kinds need
// a run per constraint.
void JointBatch::reserve(std::size_t n) {
    runs_.reserve(n);
    pivots_.reserve(n);
    distances_.reserve(n);
    lines_.reserve(n);
    pivotJoints_.reserve(n);
    distanceJoints_.reserve(n);
    lineJoints_.reserve(n);
    constraints_.reserve(n);
}

void JointBatch::gather(cpConstraint* const* constraints, int count, cpSpace* space, double dt) {
    clear();
    const bool ahead = std::size_t(count) >= kReadAheadFrom;
    for (int i = 0; i < count; ++i) {
        cpConstraint* c = constraints[i];
        if (ahead) {
            // Two stages of reading ahead: constraint 8 is touched at i = 0, its pre-step data at
            // i = 4, and it is pre-stepped at i = 8. The bounds keep both indices inside the list.
            if (i + 8 < count) Joint::readAheadOfConstraint(constraints[i + 8]);
            if (i + 4 < count) Joint::readAheadOfPreStep(constraints[i + 4]);
        }
        // The callback comes before the pre-step, so that what it changes on the joint counts in
        // this step.
        if (cpConstraintPreSolveFunc preSolve = c->preSolve) preSolve(c, space);
        if (Joint::preStepInto(c, *this, dt)) continue;
        c->klass->preStep(c, dt);
        constraints_.push_back(c);
        // The push comes first because extend takes the size after adding. Pivot, pivot,
        // constraint, pivot becomes the runs Pivot [0,2), Constraint [0,1), Pivot [2,3).
        extend(Kind::Constraint, constraints_.size());
    }
}

// The lists are read through pointers taken once: the rows write to bodies, which the
// compiler cannot tell from the lists' own bookkeeping.
void JointBatch::warmStart(double coef) {
    PivotRow* pivots = pivots_.data();
    DistanceRow* distances = distances_.data();
    LineRow* lines = lines_.data();
    cpConstraint* const* constraints = constraints_.data();
    for (const Run& run : runs_) {
        switch (run.kind) {
            case Kind::Pivot:
                for (std::uint32_t i = run.begin; i < run.end; ++i) rows::warmStart(pivots[i], coef);
                break;
            case Kind::Distance:
                for (std::uint32_t i = run.begin; i < run.end; ++i) rows::warmStart(distances[i], coef);
                break;
            case Kind::Line:
                for (std::uint32_t i = run.begin; i < run.end; ++i) rows::warmStart(lines[i], coef);
                break;
            case Kind::Constraint:
                for (std::uint32_t i = run.begin; i < run.end; ++i)
                    constraints[i]->klass->applyCachedImpulse(constraints[i], coef);
                break;
        }
    }
}

// One iteration per call. Rows change body velocities at once and later rows read them, so walking
// the runs in another order would change the result.
[[gnu::flatten]] void JointBatch::solve(double dt) {
    PivotRow* pivots = pivots_.data();
    DistanceRow* distances = distances_.data();
    LineRow* lines = lines_.data();
    cpConstraint* const* constraints = constraints_.data();
    for (const Run *run = runs_.data(), *end = run + runs_.size(); run != end; ++run) {
        switch (run->kind) {
            case Kind::Pivot:
                for (std::uint32_t i = run->begin; i < run->end; ++i) rows::solve(pivots[i]);
                break;
            case Kind::Distance:
                for (std::uint32_t i = run->begin; i < run->end; ++i) rows::solve(distances[i]);
                break;
            case Kind::Line:
                for (std::uint32_t i = run->begin; i < run->end; ++i) rows::solve(lines[i]);
                break;
            case Kind::Constraint:
                for (std::uint32_t i = run->begin; i < run->end; ++i) constraints[i]->klass->applyImpulse(constraints[i], dt);
                break;
        }
    }
}

// Rows are copies, so without this the next step would start from old impulses. Entries of
// constraints_ need no copying, as they were solved in place.
void JointBatch::finish() {
    for (std::size_t i = 0; i < pivots_.size(); ++i) pivotJoints_[i]->row_.jAcc = pivots_[i].jAcc;
    for (std::size_t i = 0; i < distances_.size(); ++i) distanceJoints_[i]->row_.jAcc = distances_[i].jAcc;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lineJoints_[i]->row_.jPerp = lines_[i].jPerp;
        lineJoints_[i]->row_.jAxis = lines_[i].jAxis;
    }
    clear();
}

}  // namespace engine::physics
