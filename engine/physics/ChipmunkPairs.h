#pragma once
// Chipmunk's removal of a shape from a space (cpSpaceRemoveShape) filters the space's whole
// cache of pairs for the shape's own, so each removal costs the more the more pairs the space
// holds: a level whose drops come and go removes a few shapes a frame. The build sends
// Chipmunk's hash-set filter here (cmake/Dependencies.cmake). In a space whose pairs'
// beginnings are noted, a removal finds the shape's pairs from the shape's own list instead
// and hands them to Chipmunk's own filter in the order its walk of the cache would, unlinking
// them as it does: the same callbacks, the same lists and the same reuse of the cache's
// entries. Every other filter walks the whole set as Chipmunk does.
#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::chipmunkpairs {
// From now on every pair of this space that begins is noted (noteBegin), or no longer.
void noteSpace(const cpSpace* space);
void forgetSpace(const cpSpace* space);
// The pair began: it may lie in its space's cache of pairs until one of its shapes leaves.
// Called from the begin callback of a noted space, for every pair.
void noteBegin(cpArbiter* arb) noexcept;
// The shape left its space without Chipmunk's removal (its space is freed as a whole).
void forgetShape(const cpShape* shape) noexcept;
// Off: every removal walks the whole cache as Chipmunk does (for tests comparing both ways).
void setShortcut(bool on);
// The removals answered from the shapes' own lists so far, for tests.
unsigned long long shortcuts();
}  // namespace engine::physics::chipmunkpairs
