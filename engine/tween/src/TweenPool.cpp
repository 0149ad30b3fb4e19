#include "engine/tween/src/TweenPool.h"

#include "engine/tween/TweenPlugin.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <mutex>
#include <new>

namespace engine::tween_pool {

namespace {

// Sizes are rounded up to the heap's alignment, so every block of a class serves every
// request of that class.
constexpr std::size_t GRAIN = alignof(std::max_align_t);
constexpr std::size_t CLASSES = MAX_POOLED_BYTES / GRAIN;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    std::array<FreeBlock*, CLASSES> heads{};
    std::size_t freeBlocks = 0;
    std::size_t blocksTaken = 0;
};

// Never destroyed: tweens held by static objects may give their blocks back after every
// other static is gone. The free lists stay reachable from here, so leak checkers see no leak.
Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + GRAIN - 1) / GRAIN - 1; }

}  // namespace

void* Allocate(std::size_t bytes)
{
    if (bytes == 0) bytes = 1;
    if (bytes > MAX_POOLED_BYTES) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    Pool& pool = ThePool();
    {
        std::lock_guard guard(pool.lock);
        if (FreeBlock* block = pool.heads[c]) {
            ASAN_UNPOISON_MEMORY_REGION(block, (c + 1) * GRAIN);
            pool.heads[c] = block->next;
            --pool.freeBlocks;
            return block;
        }
        ++pool.blocksTaken;
    }
    return ::operator new((c + 1) * GRAIN);
}

void Release(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > MAX_POOLED_BYTES) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.heads[c];
    pool.heads[c] = free;
    ++pool.freeBlocks;
    // Under AddressSanitizer a tween used after it was given back is still caught. The link
    // to the next free block stays readable, so the leak checker follows the list.
    ASAN_POISON_MEMORY_REGION(free + 1, (c + 1) * GRAIN - sizeof(FreeBlock));
}

std::size_t FreeBlocks()
{
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return pool.freeBlocks;
}

std::size_t BlocksTaken()
{
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return pool.blocksTaken;
}

}  // namespace engine::tween_pool

namespace engine {

void* TweenPlugin::operator new(std::size_t bytes) { return tween_pool::Allocate(bytes); }

void TweenPlugin::operator delete(void* block, std::size_t bytes) noexcept { tween_pool::Release(block, bytes); }

// Plugins aligned beyond the heap's own are rare; they take the heap's aligned blocks.
void* TweenPlugin::operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }

void TweenPlugin::operator delete(void* block, std::size_t, std::align_val_t align) noexcept
{
    ::operator delete(block, align);
}

}  // namespace engine
