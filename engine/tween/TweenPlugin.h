#pragma once
// What a tween drives. A tween owns one plugin: the plugin reads the start value when the
// tween starts (after its delay), and writes the value for an eased progress on every
// update. Keeping this behind an interface lets the generic To() take any getter/setter
// and lets other modules (UI fades, sprite colours) add their own targets later.
//
// Plugins are made with new (Tween::Custom takes a unique_ptr) from the tween module's pool:
// a fade restarted every frame reuses the block the previous one gave back.

#include <cstddef>
#include <new>

namespace engine {

class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Reads the start value; with relative set, the end value is taken as an offset from it.
    virtual void Capture(bool relative) = 0;
    // Writes the value for an eased progress (0 = start, 1 = end; may overshoot).
    virtual void Apply(float eased) = 0;
    // False once what the plugin writes to is gone; the tween then dies without completing.
    virtual bool TargetAlive() const { return true; }

    // The virtual destructor hands these the size of the plugin actually made.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block, std::size_t bytes) noexcept;
    static void* operator new(std::size_t bytes, std::align_val_t align);
    static void operator delete(void* block, std::size_t bytes, std::align_val_t align) noexcept;
};

}  // namespace engine
