#include "engine/physics/ChipmunkPairs.h"

#include <algorithm>
#include <new>

#include "engine/physics/ChipmunkHashSet.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/Shape.h"

namespace {

using engine::physics::Shape;
using engine::physics::chipmunkmemory::PooledAllocator;
using engine::physics::chipmunkpairs::ShapePairs;

using engine::physics::chipmunkhashset::Bin;
using engine::physics::chipmunkhashset::HashSet;

// What cpSpaceRemoveShape hands the filter of its cache (cpSpace.c).
struct RemovalContext {
    cpSpace* space;
    cpBody* body;
    cpShape* shape;
};

using Pairs = decltype(ShapePairs::pairs);
// A shape's list starts with room for this many pairs (a ball meets a few at a time).
constexpr std::size_t kFirstRoom = 8;

// Every shape of a noted space is a layer's shape, which holds the list.
ShapePairs* listOf(const cpShape* shape) {
    auto* owner = static_cast<Shape*>(shape->userData);
    return owner ? &owner->pairList() : nullptr;
}

struct NotedSpace {
    const cpSpace* space;
    unsigned long long serial;
};
// Never destroyed: a world may be freed during the process's exit.
std::vector<NotedSpace>& notedSpaces() {
    static auto* n = new std::vector<NotedSpace>();
    return *n;
}
// Serials are never given twice, so that no list is ever taken for one of a later space.
unsigned long long lastSerial = 0;
bool shortcutOn = true;
bool failGrowth = false;  // for tests
unsigned long long shortcutCount = 0;

struct Found {
    unsigned int index;     // the entry's bin in the table
    unsigned int position;  // its place in the bin's chain
    cpArbiter* arb;
};
using FoundList = std::vector<Found, PooledAllocator<Found>>;
FoundList& foundList() {
    static FoundList* f = new FoundList();
    return *f;
}

bool namesShape(const cpArbiter* arb, const cpShape* shape) { return arb->a == shape || arb->b == shape; }

// Drops the pairs now taken by other shapes, and the second notes of a pair.
void prune(Pairs& pairs, const cpShape* shape) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const cpArbiter* a) { return !namesShape(a, shape); }),
                pairs.end());
}

// Room for one more pair; throws std::bad_alloc when the list cannot grow.
void makeRoom(Pairs& pairs, const cpShape* shape) {
    if (pairs.size() < pairs.capacity()) return;
    if (!pairs.empty()) {
        prune(pairs, shape);
        if (pairs.size() < pairs.capacity()) return;
    }
    if (failGrowth) {
        failGrowth = false;
        throw std::bad_alloc();
    }
    pairs.reserve(std::max(kFirstRoom, 2 * pairs.capacity()));
}

void recycle(HashSet* set, Bin* bin) {
    bin->next = set->pooledBins;
    set->pooledBins = bin;
    bin->elt = nullptr;
}

// Chipmunk's own filter of a hash set: every entry in the table's order, those the function
// refuses unlinked and their bins kept for reuse.
void walk(HashSet* set, cpHashSetFilterFunc func, void* data) {
    for (unsigned int i = 0; i < set->size; ++i) {
        Bin** prev = &set->table[i];
        Bin* bin = set->table[i];
        while (bin) {
            Bin* next = bin->next;
            if (func(bin->elt, data)) {
                prev = &bin->next;
            } else {
                *prev = next;
                set->entries--;
                recycle(set, bin);
            }
            bin = next;
        }
    }
}

// The serial of a noted space, else 0.
unsigned long long serialOf(const cpSpace* space) {
    for (const NotedSpace& n : notedSpaces())
        if (n.space == space) return n.serial;
    return 0;
}

// The removal of one shape from a noted space's cache: the shape's pairs that lie in the cache,
// in the order of Chipmunk's walk (by bin, then by place in the bin's chain), go through the
// cache's filter and are unlinked as the walk would. False when the walk must do it.
bool removeShapePairs(HashSet* set, cpHashSetFilterFunc func, RemovalContext* ctx) {
    const cpShape* shape = ctx->shape;
    if (!shape || !ctx->space || reinterpret_cast<HashSet*>(ctx->space->cachedArbiters) != set) return false;
    ShapePairs* list = listOf(shape);
    const unsigned long long serial = serialOf(ctx->space);
    if (!shortcutOn || serial == 0 || !list) {
        if (list) list->pairs.clear();  // the shape leaves the space
        return false;
    }
    FoundList& found = foundList();
    found.clear();
    if (list->space == serial) {
        try {
            for (cpArbiter* arb : list->pairs) {
                if (!((ctx->body == arb->body_a && shape == arb->a) || (ctx->body == arb->body_b && shape == arb->b))) continue;
                const unsigned int index = static_cast<unsigned int>(CP_HASH_PAIR(arb->a, arb->b) % set->size);
                unsigned int position = 0;
                const Bin* bin = set->table[index];
                while (bin && bin->elt != arb) {
                    bin = bin->next;
                    ++position;
                }
                if (bin) found.push_back({index, position, arb});  // else it has left the cache
            }
        } catch (...) {
            list->pairs.clear();
            return false;
        }
    }
    list->pairs.clear();
    std::sort(found.begin(), found.end(),
              [](const Found& x, const Found& y) { return x.index != y.index ? x.index < y.index : x.position < y.position; });
    found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.arb == y.arb; }),
                found.end());
    for (const Found& f : found) {
        // Found again: an earlier pair of the same chain may have been unlinked before it.
        Bin** prev = &set->table[f.index];
        Bin* bin = *prev;
        while (bin && bin->elt != f.arb) {
            prev = &bin->next;
            bin = bin->next;
        }
        if (!bin) continue;
        Bin* next = bin->next;
        if (func(bin->elt, ctx)) continue;
        *prev = next;
        set->entries--;
        recycle(set, bin);
    }
    ++shortcutCount;
    return true;
}

}  // namespace

// Chipmunk's cpHashSetFilter, to which the build sends its calls.
extern "C" void cpHashSetFilter(cpHashSet* set, cpHashSetFilterFunc func, void* data) {
    auto* s = reinterpret_cast<HashSet*>(set);
    // The step's filter of the cache is cpSpaceArbiterSetFilter; the only other one is the
    // removal of a shape.
    if (func != reinterpret_cast<cpHashSetFilterFunc>(cpSpaceArbiterSetFilter) && data &&
        removeShapePairs(s, func, static_cast<RemovalContext*>(data)))
        return;
    walk(s, func, data);
}

namespace engine::physics::chipmunkpairs {

void noteSpace(const cpSpace* space) {
    if (serialOf(space) == 0) notedSpaces().push_back({space, ++lastSerial});
}

void forgetSpace(const cpSpace* space) {
    std::erase_if(notedSpaces(), [&](const NotedSpace& n) { return n.space == space; });
}

void noteBegin(cpArbiter* arb) noexcept {
    const unsigned long long serial = serialOf(arb->a->space);
    if (serial == 0) return;
    try {
        for (const cpShape* shape : {arb->a, arb->b}) {
            ShapePairs* entry = listOf(shape);
            if (!entry) throw std::bad_alloc();  // no list to keep it in: as if it could not grow
            if (entry->space != serial) {
                entry->pairs.clear();
                entry->space = serial;
            }
            Pairs& pairs = entry->pairs;
            // A pair that ends and begins again while it waits in the cache is the same pair.
            if (!pairs.empty() && pairs.back() == arb) continue;
            makeRoom(pairs, shape);
            pairs.push_back(arb);
        }
    } catch (...) {
        // The space's lists miss a pair: its removals walk the whole cache from now on.
        forgetSpace(arb->a->space);
    }
}

void forgetShape(const cpShape* shape) noexcept {
    if (ShapePairs* list = listOf(shape)) list->pairs.clear();
}

void setShortcut(bool on) { shortcutOn = on; }

unsigned long long shortcuts() { return shortcutCount; }

void failNextGrowth() { failGrowth = true; }

void resetStatics() {
    shortcutOn = true;
    failGrowth = false;
    shortcutCount = 0;
}

}  // namespace engine::physics::chipmunkpairs
