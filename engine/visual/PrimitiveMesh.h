#pragma once
// The built-in shapes a mesh renderer draws, generated once as triangle lists with normals
// and texture coordinates. Their sizes follow the usual engine primitives, so content
// authored with scales in mind keeps its proportions:
//   CUBE      1 × 1 × 1, centred
//   SPHERE    diameter 1, centred
//   CAPSULE   diameter 1, total height 2 along y, centred
//   CYLINDER  diameter 1, height 2 along y, centred
//   CONE      base diameter 1 at y = −0.5, apex at y = +0.5
//   PLANE     10 × 10 in the xz plane, facing +y
//   QUAD      1 × 1 in the xy plane, facing −z (towards a camera looking along +z)
//   RING      a torus in the xz plane: centre-line radius 0.4, tube radius 0.1 (outer 0.5)
// Every triangle (a, b, c) is wound so that (b − a) × (c − a) points out of the shape; the
// renderer accounts for the engine's left-handed axes when it culls back faces.

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class EPrimitiveMesh { CUBE = 0, SPHERE, CAPSULE, CYLINDER, CONE, PLANE, QUAD, RING };

inline constexpr int PRIMITIVE_MESH_COUNT = 8;

template <>
struct EnumNames<EPrimitiveMesh> {
    static std::vector<std::string> Get()
    {
        return {"CUBE", "SPHERE", "CAPSULE", "CYLINDER", "CONE", "PLANE", "QUAD", "RING"};
    }
};

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangle list
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
};

// Four tessellations of the round shapes: HIGH for what is seen up close, MEDIUM for what
// covers up to about a hundred and fifty pixels, LOW for what covers only a few dozen, TINY
// for what covers a score or less (the renderer picks by size on screen so that the outline
// stays within about a pixel of the finest one, and a software rasteriser's cost is per
// triangle and per vertex).
enum class EMeshDetail { HIGH = 0, LOW = 1, MEDIUM = 2, TINY = 3 };

inline constexpr int MESH_DETAIL_COUNT = 4;

// The geometry of a primitive, built on first use and kept for the process.
const MeshGeometry& PrimitiveGeometry(EPrimitiveMesh mesh, EMeshDetail detail = EMeshDetail::HIGH);

// The upper half of the SPHERE of a detail (local y from 0 up, open at the equator, the same
// triangles as the sphere's upper half): what is drawn of a sphere whose lower half cannot be
// seen, such as a hill standing in the ground.
const MeshGeometry& DomeGeometry(EMeshDetail detail);

}  // namespace engine
