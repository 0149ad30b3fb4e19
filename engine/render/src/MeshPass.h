#pragma once
// The lit primitive meshes. Each primitive's geometry lives in GPU buffers once; a frame's
// meshes are drawn instanced, one draw call per primitive, with their model and normal
// matrices and colours in a per-instance buffer.

#include "GlProgram.h"

#include "engine/core/Math.h"
#include "engine/visual/PrimitiveMesh.h"

#include <array>
#include <string>
#include <vector>

namespace engine::render {

// Seven vec4 inputs an instance, not eleven: a software driver fetches them again at every
// vertex it shades, so the model matrix's constant last row is not sent and the emission
// rides in the normal matrix's spare lanes.
struct MeshInstance {
    float model[12];   // the model matrix's columns 0 to 2 (xyz), each with a translation part as w
    float normal[12];  // the normal matrix's columns (xyz), each with a part of the emission as w
    float color[4];
};

struct SceneLighting {
    Vec3 direction{0, -1, 0};  // the way the light travels
    Vec3 color{1, 1, 1};       // times intensity
    Vec3 ambient{0.5f, 0.5f, 0.5f};
    Vec3 cameraPosition{0.0f};
    Vec3 fogColor{1, 1, 1};
    float fogStart = 0, fogEnd = 1;
    bool fog = false;
};

MeshInstance MakeInstance(const Mat4& model, const Color& color, const Color& emission);

// One list of instances per primitive and detail, slot = detail × PRIMITIVE_MESH_COUNT + mesh,
// then one per detail of the sphere's upper half (the dome).
inline constexpr int MESH_DETAILS = MESH_DETAIL_COUNT;
inline constexpr int DOME_SLOTS = PRIMITIVE_MESH_COUNT * MESH_DETAILS;
inline constexpr int MESH_SLOTS = DOME_SLOTS + MESH_DETAILS;
inline int MeshSlot(EPrimitiveMesh mesh, EMeshDetail detail)
{
    return static_cast<int>(detail) * PRIMITIVE_MESH_COUNT + static_cast<int>(mesh);
}
inline int DomeSlot(EMeshDetail detail) { return DOME_SLOTS + static_cast<int>(detail); }
inline bool IsSphereSlot(int slot)
{
    return slot < DOME_SLOTS && slot % PRIMITIVE_MESH_COUNT == static_cast<int>(EPrimitiveMesh::SPHERE);
}
// The geometry a slot draws.
const MeshGeometry& SlotGeometry(int slot);
using MeshInstanceLists = std::array<std::vector<MeshInstance>, MESH_SLOTS>;

// An instance drawn on its own, in a given place in the order.
struct SlotInstance {
    int slot = 0;
    MeshInstance instance;
};

class MeshPass {
public:
    ~MeshPass();

    // Draws the instances of every slot, then the `after` instances one by one in their
    // order; returns the triangles drawn.
    long Draw(const MeshInstanceLists& instances, const std::vector<SlotInstance>& after, const Mat4& viewProjection,
              const SceneLighting& lighting);
    long Draw(const MeshInstanceLists& instances, const Mat4& viewProjection, const SceneLighting& lighting)
    {
        return Draw(instances, {}, viewProjection, lighting);
    }
    // Why the pass draws nothing: the driver refused its program. Empty while it works, or
    // before its first draw.
    const std::string& Failure() const { return m_Failure; }
    // Whether its program was made (or refused) on a first draw.
    bool Started() const { return m_Tried; }
    // Makes the program and the buffers now rather than on the first draw; false when the
    // driver refused them (Failure says why).
    bool Ready();

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // The program and the primitives' buffers, made on the first meshes drawn: the window's
    // first frame (the start scene, only the background) goes on screen without them.
    bool Init(std::string& error);
    void Use(const Mat4& viewProjection, const SceneLighting& lighting);
    // Draws `count` instances of a slot from the instance buffer, starting `offset` bytes in.
    long DrawInstances(int slot, size_t offset, size_t count);
    GlProgram m_Program;
    GLint u_ViewProjection = -1, u_ToLight = -1, u_LightColor = -1, u_Ambient = -1, u_Camera = -1,
          u_FogColor = -1, u_Fog = -1;
    std::array<Buffers, MESH_SLOTS> m_Meshes{};
    GLuint m_Instances = 0;
    size_t m_InstanceCapacity = 0;
    bool m_Tried = false;
    std::string m_Failure;
};

}  // namespace engine::render
