#pragma once
// Chipmunk's pass over the contact graph in every step (cpSpaceProcessComponents): the awake
// bodies' idle times, the bodies' lists of this step's pairs, and the islands that fall asleep.
// The build sends Chipmunk's call of it here (cmake/Dependencies.cmake): the layer's spaces get
// a walk with the same results in the same order:
// - Chipmunk floods an island from every awake body not yet in one, only to find nearly every
//   island awake and undo the flood. An island sleeps only when every body in it has idled
//   long enough, so the first body of a sleeping island in the list has idled too: the walk
//   floods only from bodies that have, and finds the islands that fall asleep from the same
//   first body, in the same order, as Chipmunk does.
// - The idle times are kept without branching on each body's speed, which the processor
//   cannot foresee over a large level's bodies.
// - Over many awake bodies the walks ask for the lines of the bodies, pairs and joints ahead.
// - The bodies of an island falling asleep leave the long lists of awake bodies, pairs and
//   joints through a search that looks at four entries at a time.
// Chipmunk's checks of its contact graph stay, with its messages.
#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::chipmunkcomponents {
// The space's steps use the layer's pass from now on, or no longer (other spaces keep
// Chipmunk's own).
void useFor(const cpSpace* space);
void forget(const cpSpace* space);
// Off: Chipmunk's own pass runs (for tests comparing both ways).
void setLayersPass(bool on);
// The steps whose pass was the layer's so far, for tests.
unsigned long long layersPasses();
// The process reset: the switch on, the count at 0. The worlds' spaces stay, as in the
// collision function's reset.
void resetStatics();
}  // namespace engine::physics::chipmunkcomponents
