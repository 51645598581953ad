#include "engine/physics/ChipmunkMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_PHYSICS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_PHYSICS_ASAN 1
#endif
#ifdef ENGINE_PHYSICS_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

using engine::physics::chipmunkmemory::kPooledBytes;

// Every block starts with a header of the size of max_align_t, so that what follows it keeps
// malloc's alignment: the block's room, and its link while it waits on a free list.
struct alignas(std::max_align_t) Header {
    std::size_t room;
    Header* next;
};
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kClasses = kPooledBytes / kGrain;

std::mutex lock;
std::atomic<std::size_t> heapTaken{0};
Header* freeLists[kClasses + 1] = {};  // by room / kGrain; entry 0 unused
std::size_t pooled = 0;

void* payload(Header* h) { return h + 1; }
Header* headerOf(void* block) { return static_cast<Header*>(block) - 1; }

std::size_t roomFor(std::size_t size) {
    if (size <= kPooledBytes) return size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
    return size;
}

// Pooled blocks are cut one after another from chunks kept per size: the bodies, shapes and
// joints of a level, made together, lie together, so that the solver's passes over them walk
// few cache lines and pages. Chunks are never given back; their blocks wait on the free lists.
// Under ASan every block is a heap block of its own, so overruns between blocks are caught.
#ifndef ENGINE_PHYSICS_ASAN
constexpr std::size_t kChunkBytes = 32 * 1024;
struct Chunk {
    char* next = nullptr;
    char* end = nullptr;
};
Chunk chunks[kClasses + 1];  // by room / kGrain, guarded by `lock`

Header* cut(std::size_t room) {
    const std::size_t block = sizeof(Header) + room;
    std::lock_guard<std::mutex> guard(lock);
    Chunk& c = chunks[room / kGrain];
    if (static_cast<std::size_t>(c.end - c.next) < block) {
        auto* fresh = static_cast<char*>(std::malloc(kChunkBytes));
        if (!fresh) return nullptr;
        c.next = fresh;
        c.end = fresh + kChunkBytes / block * block;
    }
    auto* h = reinterpret_cast<Header*>(c.next);
    c.next += block;
    return h;
}
#endif

// A block with `room` bytes after its header: a pooled one cut from its size's chunk, a
// larger one from the C heap.
void* fresh(std::size_t room, bool zeroed) {
    Header* h = nullptr;
#ifndef ENGINE_PHYSICS_ASAN
    if (room <= kPooledBytes) {
        h = cut(room);
        if (h && zeroed) std::memset(payload(h), 0, room);
    } else
#endif
        h = static_cast<Header*>(zeroed ? std::calloc(1, sizeof(Header) + room) : std::malloc(sizeof(Header) + room));
    if (!h) return nullptr;
    heapTaken.fetch_add(1, std::memory_order_relaxed);
    h->room = room;
    h->next = nullptr;
    return payload(h);
}

// A block of at least `size` bytes, its first `zeroed` bytes cleared; null when the heap has none.
void* take(std::size_t size, std::size_t zeroed) {
    const std::size_t room = roomFor(size);
    if (room < size || room > SIZE_MAX - sizeof(Header)) return nullptr;
    if (room <= kPooledBytes) {
        std::lock_guard<std::mutex> guard(lock);
        if (Header* h = freeLists[room / kGrain]) {
            freeLists[room / kGrain] = h->next;
            --pooled;
            UNPOISON(payload(h), room);
            std::memset(payload(h), 0, zeroed);
            return payload(h);
        }
    }
    return fresh(room, zeroed != 0);
}

}  // namespace

void engine::physics::chipmunkmemory::keep(std::size_t size, std::size_t count) {
    const std::size_t room = roomFor(size);
    if (room > kPooledBytes) return;
    std::size_t have = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Header* h = freeLists[room / kGrain]; h && have < count; h = h->next) ++have;
    }
    for (; have < count; ++have) {
        void* block = fresh(room, false);
        if (!block) return;
        engine_physics_cp_free(block);
    }
}

std::size_t engine::physics::chipmunkmemory::pooledBlocks() {
    std::lock_guard<std::mutex> guard(lock);
    return pooled;
}

std::size_t engine::physics::chipmunkmemory::heapTakes() { return heapTaken.load(std::memory_order_relaxed); }

void* engine::physics::chipmunkmemory::take(std::size_t bytes) {
    void* p = engine_physics_cp_realloc(nullptr, bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

extern "C" {

void* engine_physics_cp_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return take(count * size, count * size);
}

void* engine_physics_cp_realloc(void* block, std::size_t size) {
    if (!block) return take(size, 0);
    Header* h = headerOf(block);
    if (size <= h->room) return block;
    if (h->room > kPooledBytes) {  // a large block stays large: the C heap may grow it in place
        if (size > SIZE_MAX - sizeof(Header)) return nullptr;
        auto* grown = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
        if (!grown) return nullptr;
        heapTaken.fetch_add(1, std::memory_order_relaxed);
        grown->room = size;
        return payload(grown);
    }
    void* moved = take(size, 0);
    if (!moved) return nullptr;  // the old block stays valid, as realloc leaves it
    std::memcpy(moved, block, h->room);
    engine_physics_cp_free(block);
    return moved;
}

void engine_physics_cp_free(void* block) {
    if (!block) return;
    Header* h = headerOf(block);
    if (h->room > kPooledBytes) {
        std::free(h);
        return;
    }
    POISON(block, h->room);
    std::lock_guard<std::mutex> guard(lock);
    h->next = freeLists[h->room / kGrain];
    freeLists[h->room / kGrain] = h;
    ++pooled;
}

}  // extern "C"
