#pragma once
// Geometry services: marching squares over a scalar field, polygon simplification and
// convex decomposition. Output order is deterministic (it depends only on the input).
#include <functional>
#include <vector>

#include "engine/physics/Types.h"

namespace engine::physics {

using Outline = std::vector<Vec2>;

// Field value at a point: negative inside, positive outside, zero on the outline.
using ScalarField = std::function<double(double x, double y)>;

// Traces the outlines where the field crosses zero inside bounds, sampling a grid of
// cellSize cells. Each crossing on a cell edge is found by linear interpolation and then
// refined by `quality` bisection steps on the field. Segments are joined into closed
// outlines; outside the bounds counts as outside, so every outline closes. Outer outlines
// wind one way and holes the other (an outline with positive signedArea in y-down
// coordinates runs clockwise on screen). Outlines come in the order of their first
// crossing in a row-major scan.
std::vector<Outline> marchingSquares(const ScalarField& field, const Bounds& bounds, Vec2 cellSize, int quality);

// Removes vertices closer than tolerance to the line of their neighbours
// (Douglas-Peucker on the closed outline). Outlines of fewer than three points come back
// as they are.
Outline simplify(const Outline& outline, double tolerance);

// Splits a simple polygon (either winding) into convex polygons whose areas sum to its
// area: ear-clipping triangulation, then (when delaunay is set) edge flips towards a
// constrained Delaunay triangulation, then merging of neighbours while the result stays
// convex. Every output polygon winds like the input.
std::vector<Outline> convexDecomposition(const Outline& polygon, bool delaunay = true);
// The same for a polygon with holes (each simple, inside `outer`, either winding, none
// touching another or the outline): every hole, rightmost first, is joined to the outline
// by a bridge from its rightmost vertex to the nearest outline vertex it sees, and the
// joined outline is decomposed, so the pieces cover the outer area less the holes. A hole
// that no vertex can be bridged to stays filled.
std::vector<Outline> convexDecomposition(const Outline& outer, const std::vector<Outline>& holes, bool delaunay = true);

// Outlines as marchingSquares gives them (outer outlines with positive signedArea, holes
// negative, none crossing another) into convex pieces of the solid area: each hole goes
// with the smallest outer outline around it, every outline is simplified at `tolerance`,
// and each outer outline is decomposed with its holes. An outline inside a hole is an
// outer outline of its own, so islands in holes are solid. Where the simplified outlines
// would cross (solid thinner than the tolerance), that outline and its holes are taken
// at a finer tolerance, at last unsimplified. Pieces come outer outline after outer
// outline, in the order of the input.
std::vector<Outline> decomposeOutlines(const std::vector<Outline>& outlines, double tolerance, bool delaunay = true);

// Shoelace area: positive for counter-clockwise in y-up coordinates.
double signedArea(const Outline& polygon);
Vec2 centroid(const Outline& polygon);
bool isConvex(const Outline& polygon);
// The smallest box around the points (an empty box for no points).
Bounds boundsOf(const Outline& polygon);

// Clips `subject` by the convex polygon `clip` (Sutherland-Hodgman); both counter-clockwise
// in the sense of signedArea > 0.
Outline clipConvex(const Outline& subject, const Outline& clip);
// The same into `out`, with `scratch` as working space: no allocation once both have grown
// to the size the clipping needs (subject must not be out or scratch).
void clipConvex(const Outline& subject, const Outline& clip, Outline& out, Outline& scratch);

}  // namespace engine::physics
