#pragma once
// Chipmunk's heap. The build links a copy of Chipmunk's archive whose calls of calloc,
// realloc and free are renamed to these functions (cmake/Dependencies.cmake). Blocks of up
// to kPooledBytes that Chipmunk frees are kept on a free list of their size and handed out
// again, so that work Chipmunk repeats while a level runs allocates once: a body that falls
// asleep has the contacts of its pairs copied into a block of their own, freed again when it
// wakes, and a patrolling droplet falls asleep at the end of every leg. Larger blocks go
// straight to the C heap. Safe to call from any thread.
#include <cstddef>

namespace engine::physics::chipmunkmemory {
inline constexpr std::size_t kPooledBytes = 1024;
// Puts blocks of `size` bytes on their free list until it holds `count` of them: a world
// made for a level makes room there for the copies Chipmunk takes when its bodies sleep.
void keep(std::size_t size, std::size_t count);
// The blocks on the free lists, for tests.
std::size_t pooledBlocks();
// The blocks taken from the C heap so far (none came from a free list), for tests.
std::size_t heapTakes();
}  // namespace engine::physics::chipmunkmemory

extern "C" {
void* engine_physics_cp_calloc(std::size_t count, std::size_t size);
void* engine_physics_cp_realloc(void* block, std::size_t size);
void engine_physics_cp_free(void* block);
}
