#pragma once
// Chipmunk's removal of a shape from a space (cpSpaceRemoveShape) filters the space's whole
// cache of pairs for the shape's own, so each removal costs the more the more pairs the space
// holds: a level whose drops come and go removes a few shapes a frame. The build sends
// Chipmunk's hash-set filter here (cmake/Dependencies.cmake). In a space whose pairs'
// beginnings are noted, a removal finds the shape's pairs from the shape's own list instead
// and hands them to Chipmunk's own filter in the order its walk of the cache would, unlinking
// them as it does: the same callbacks, the same lists and the same reuse of the cache's
// entries. Every other filter walks the whole set as Chipmunk does.
//
// The lists are held by the layer's shapes (Shape::pairList, reached through the cpShape's
// user data), so noting a pair's beginning looks nothing up.
#include <vector>

#include "engine/physics/ChipmunkMemory.h"

struct cpArbiter;
struct cpShape;
struct cpSpace;

namespace engine::physics::chipmunkpairs {

// The pairs a shape began in its space (some of them since ended or taken by other shapes: a
// pair is Chipmunk's to reuse once it has left the cache), and the serial of the space they
// are of: a list of a space no longer noted is never read (its pairs may be gone).
struct ShapePairs {
    unsigned long long space = 0;
    std::vector<cpArbiter*, chipmunkmemory::PooledAllocator<cpArbiter*>> pairs;
};

// From now on every pair of this space that begins is noted (noteBegin), or no longer.
void noteSpace(const cpSpace* space);
void forgetSpace(const cpSpace* space);
// The pair began: it may lie in its space's cache of pairs until one of its shapes leaves.
// Called from the begin callback of a noted space, for every pair. When a list cannot grow,
// its space is no longer noted: the space's removals walk the whole cache from then on.
void noteBegin(cpArbiter* arb) noexcept;
// The shape left its space without Chipmunk's removal (its space is freed as a whole).
void forgetShape(const cpShape* shape) noexcept;
// Off: every removal walks the whole cache as Chipmunk does (for tests comparing both ways).
void setShortcut(bool on);
// The removals answered from the shapes' own lists so far, for tests.
unsigned long long shortcuts();
// For tests: the next growth of a list fails as when the heap has no room.
void failNextGrowth();
// The process reset: the switch on, the counter at 0, no failure pending. The spaces noted
// and their shapes' lists stay: they belong to worlds that may still live, whose removals
// rely on them (each world forgets its space when it goes), and a space whose list could not
// grow keeps walking the cache for as long as it lives.
void resetStatics();

}  // namespace engine::physics::chipmunkpairs
