#pragma once
// The renderer's GLSL ES 3.00 programs, compiled into the executable as source text.

namespace engine::render::shaders {

// Lit primitive meshes, instanced: one directional light, ambient, rim and distance fog.
extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
// Coloured, textured or soft-round quads: sprites, texts, particles, blob shadows, UI. The
// fragment source has no #version line: it is compiled once per shading mode, with MODE
// defined as the mode's number (0 colour, 1 RGBA texture, 2 coverage texture, 3 soft spot).
extern const char* const BATCH_VERTEX;
extern const char* const BATCH_FRAGMENT;
// The background: a full-screen triangle shaded from the bottom colour to the top one.
extern const char* const SKY_VERTEX;
extern const char* const SKY_FRAGMENT;

}  // namespace engine::render::shaders
