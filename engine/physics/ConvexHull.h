#pragma once
// The convex hull of a point set through Chipmunk, with its buffer rule checked here.
//
// cpConvexHull(n, points, out, ...) copies the points into `out` and partitions
// them in place, and on the way it reads the slot one past the last point
// (out[n]) as a pivot it then does not use. So `out` needs n + 1 slots; with
// exactly n the read runs past the end of the buffer (a crash when the buffer
// ends at a page boundary). Chipmunk is not built with the sanitizers, so this
// size check is ours.
#include <cstddef>
#include <span>

#include "engine/physics/ChipmunkInc.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

// The slots the hull of `count` points needs in its output buffer.
constexpr std::size_t convexHullSlots(std::size_t count) { return count + 1; }

// Writes the hull of `points` (counter-clockwise) to the front of `out` and returns
// its corner count; 0 with a log line when `out` is smaller than convexHullSlots().
inline int convexHull(std::span<const cpVect> points, std::span<cpVect> out) {
    if (points.empty()) return 0;
    if (out.size() < convexHullSlots(points.size()) || points.size() > static_cast<std::size_t>(INT32_MAX - 1)) {
        engine::logLine("physics: refused a convex hull into a buffer of " + std::to_string(out.size()) + " slots for " +
                        std::to_string(points.size()) + " points");
        return 0;
    }
    return cpConvexHull(static_cast<int>(points.size()), points.data(), out.data(), nullptr, 0.0);
}

}  // namespace engine::physics
