#pragma once
// Start-up of the animation module: registers the Animator and ParticleSystem components
// with their authored fields, and the RigDescription data asset. Call after
// engine::InitCore.

namespace engine {

void RegisterAnimTypes();

}  // namespace engine
