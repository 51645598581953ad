#pragma once
// Chipmunk's hash set and its entries, as cpHashSet.c of the linked library lays them out (its
// header declares the set only by name). The layer's collision function and its filter of the
// pair cache read the space's cache of pairs through these.
#include "engine/physics/ChipmunkInc.h"

namespace engine::physics::chipmunkhashset {
struct Bin {
    void* elt;
    cpHashValue hash;
    Bin* next;
};
struct HashSet {
    unsigned int entries, size;
    cpHashSetEqlFunc eql;
    void* defaultValue;
    Bin** table;
    Bin* pooledBins;
    cpArray* allocatedBuffers;
};
}  // namespace engine::physics::chipmunkhashset
