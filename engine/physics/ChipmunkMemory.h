#pragma once
// Chipmunk's heap. The build links a copy of Chipmunk's archive whose calls of calloc,
// realloc and free are renamed to these functions (cmake/Dependencies.cmake). Blocks of up
// to kPooledBytes that Chipmunk frees are kept on a free list of their size and handed out
// again, so that work Chipmunk repeats while a level runs allocates once: a body that falls
// asleep has the contacts of its pairs copied into a block of their own, freed again when it
// wakes, and a patrolling droplet falls asleep at the end of every leg. Larger blocks go
// straight to the C heap. Safe to call from any thread.
#include <cstddef>
#include <new>

extern "C" {
void* engine_physics_cp_calloc(std::size_t count, std::size_t size);
void* engine_physics_cp_realloc(void* block, std::size_t size);
void engine_physics_cp_free(void* block);
}

namespace engine::physics::chipmunkmemory {
inline constexpr std::size_t kPooledBytes = 1024;
// Puts blocks of `size` bytes on their free list until it holds `count` of them: a world
// made for a level makes room there for the copies Chipmunk takes when its bodies sleep.
void keep(std::size_t size, std::size_t count);
// The blocks on the free lists, for tests.
std::size_t pooledBlocks();
// The blocks taken from the C heap so far (none came from a free list), for tests.
std::size_t heapTakes();
// A block of `bytes` on this heap for one of the layer's own objects, freed with
// engine_physics_cp_free; throws std::bad_alloc when there is none.
void* take(std::size_t bytes);

// An allocator on the same heap, for the layer's own objects that the step reads beside
// Chipmunk's (bodies, shapes, joints): made together, they lie together too.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t) { engine_physics_cp_free(p); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const {
        return true;
    }
};
}  // namespace engine::physics::chipmunkmemory

template <class T>
T* engine::physics::chipmunkmemory::PooledAllocator<T>::allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(take(n * sizeof(T)));
}
