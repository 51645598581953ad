#pragma once
// Internal: buoyancy and drag of a fluid shape on an overlapping shape of a dynamic body.
#include "engine/physics/Types.h"

namespace engine::physics {

class Shape;

// Applies this step's fluid forces of `fluid` to the body of `other` (which must be
// dynamic): buoyancy fluidDensity x overlap area x -gravity at the overlap's centroid, and
// drag against the velocity relative to the fluid, solved implicitly for the step so it
// never reverses the motion.
void applyFluidForces(const Shape& fluid, const Shape& other, Vec2 gravity, double dt);

// Area and centroid of the overlap of two shapes' world outlines (exact for a circle with a
// polygon; a circle as the second shape counts as a regular 32-gon of equal area).
double overlapArea(const Shape& a, const Shape& b, Vec2* centroidOut = nullptr);

}  // namespace engine::physics
