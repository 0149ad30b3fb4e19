#pragma once
// Memory for tweens: the states behind the handles and the plugins they drive. A fade or a
// punch started every frame would otherwise cost the heap a few blocks a frame; here a block
// that a finished tween gives back is handed to the next tween of the same size, so a steady
// frame allocates nothing once the pool holds as many blocks as tweens run at once.
//
// Only memory is reused: every tween is constructed afresh in its block, so nothing of an
// earlier tween (its callbacks, delay, loops, ease) can reach a later one, and a handle kept
// to a finished tween keeps its own block (the weak count holds it) until the handle goes.
// Blocks above MAX_POOLED_BYTES come from the heap as usual. The free blocks are never given
// back to the heap: there are as many as the most tweens that ran at the same time.

#include <cstddef>
#include <memory>

namespace engine::tween_pool {

inline constexpr std::size_t MAX_POOLED_BYTES = 512;

void* Allocate(std::size_t bytes);
void Release(void* block, std::size_t bytes) noexcept;

// Free blocks held for reuse, and blocks of pooled sizes ever taken from the heap, over
// every size (tests look at them).
std::size_t FreeBlocks();
std::size_t BlocksTaken();

// For std::allocate_shared: the shared state and its control block in one pooled block.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "pooled blocks keep the heap's alignment");
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace engine::tween_pool
