#pragma once
// The joints of one step's solver as rows: each kind's rows in a list of their own, in the
// solver's order, so that the solver's iterations read them one after another instead of
// reaching into every joint (and Chipmunk's constraint behind it) again on each iteration.
#include <cstdint>
#include <vector>

#include "engine/physics/Joint.h"

struct cpConstraint;
struct cpSpace;

namespace engine::physics {

class JointBatch {
public:
    // Pre-steps the constraints in the list's order, as Chipmunk's own loop does, and takes
    // the rows of the joints that exert something in this step. A constraint that gives no
    // row (not a joint of ours, or one that is not warm-started) is solved through its own
    // entry points in its place in the order.
    void gather(cpConstraint* const* constraints, int count, cpSpace* space, double dt);
    void warmStart(double coef);
    void solve(double dt);
    // The accumulated impulses go back to their joints, and the batch is empty again.
    void finish();
    // Room for a step of `constraints` constraints, made before the step: the lists grow
    // inside Chipmunk's step otherwise, whenever more joints than ever before exert something.
    void reserve(std::size_t constraints);

    // A new row for the joint at the end of the order, a copy of its own (so that it carries
    // the accumulated impulses), for its pre-step to fill.
    PivotRow& slot(PivotJoint& joint) {
        pivotJoints_.push_back(&joint);
        extend(Kind::Pivot, pivotJoints_.size());
        return pivots_.emplace_back(joint.row_);
    }
    DistanceRow& slot(DistanceJoint& joint) {
        distanceJoints_.push_back(&joint);
        extend(Kind::Distance, distanceJoints_.size());
        return distances_.emplace_back(joint.row_);
    }
    LineRow& slot(LineJoint& joint) {
        lineJoints_.push_back(&joint);
        extend(Kind::Line, lineJoints_.size());
        return lines_.emplace_back(joint.row_);
    }
    // Gives back the last distance row (of a joint that exerts nothing in this step).
    void dropDistance() {
        distances_.pop_back();
        distanceJoints_.pop_back();
        Run& last = runs_.back();
        if (--last.end == last.begin) runs_.pop_back();
    }

private:
    enum class Kind : std::uint8_t { Constraint, Pivot, Distance, Line };
    // A stretch of the order taken by rows of one kind (or constraints): [begin, end) of its list.
    struct Run {
        Kind kind;
        std::uint32_t begin, end;
    };
    // The row just added (its list's size is now `next`) joins the last run when that is of its kind.
    void extend(Kind kind, std::size_t next) {
        const auto end = static_cast<std::uint32_t>(next);
        if (!runs_.empty() && runs_.back().kind == kind) runs_.back().end = end;
        else runs_.push_back({kind, end - 1, end});
    }

    void clear();

    std::vector<Run> runs_;
    std::vector<PivotRow> pivots_;
    std::vector<DistanceRow> distances_;
    std::vector<LineRow> lines_;
    std::vector<PivotJoint*> pivotJoints_;
    std::vector<DistanceJoint*> distanceJoints_;
    std::vector<LineJoint*> lineJoints_;
    std::vector<cpConstraint*> constraints_;
};

}  // namespace engine::physics
