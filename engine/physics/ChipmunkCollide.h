#pragma once
// Chipmunk's collision pass hands every pair of shapes whose boxes may meet to its collision
// function (cpSpaceCollideShapes), which first rejects the simple cases, then runs the narrow
// phase and finds the pair's arbiter in the space's cache. On a large level two of its reads
// miss the processor's caches on nearly every pair: the walk of the first body's joints (for a
// joint between the two bodies that keeps them from colliding) and the arbiters of the cache's
// bin that are compared before the pair's own.
//
// The layer's spaces use an equivalent function instead: it walks both bodies' joint lists at
// once and stops at the end of the shorter (a joint between the two bodies lies in both lists,
// and a static body or one without joints ends the walk at once), it compares an arbiter of the
// cache only where the bin's kept hash is the pair's own, it asks for the cache's bin before
// the narrow phase runs, and for the lines of the arbiter, its last contacts and its user data
// together before Chipmunk's update of the arbiter reads them one after another. The answers, the arbiters found or made and every call into Chipmunk
// and the callbacks are the same as Chipmunk's own, in the same order.
#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::chipmunkcollide {
// The space's collision passes use the layer's function from now on, or no longer.
void useFor(cpSpace* space);
void forget(const cpSpace* space);
// The function the pass of a space is to use in place of func (Chipmunk's own, for a space
// not noted or while switched off, or func itself if it is not Chipmunk's).
cpSpatialIndexQueryFunc collisionFor(cpSpatialIndexQueryFunc func, void* space);
// Off: the noted spaces use Chipmunk's own function (for tests comparing both ways).
void setOn(bool on);
// The pairs the layer's function has been handed so far, for tests.
unsigned long long pairs();
// The process reset: the switch on, the count at 0. The noted spaces stay: each belongs to a
// world that may still live, and each world forgets its own space when it goes.
void resetStatics();
}  // namespace engine::physics::chipmunkcollide
