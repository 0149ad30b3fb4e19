#pragma once
// Start-up of the visual module: registers Camera, Light, MeshRenderer, SpriteRenderer,
// TextMesh and the Material asset with their authored fields. Call after engine::InitCore
// (and after the UI types, whose sprites the sprite renderer uses).

namespace engine {

void RegisterVisualTypes();

}  // namespace engine
