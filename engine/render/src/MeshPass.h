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

struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float emission[3];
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

class MeshPass {
public:
    ~MeshPass();
    bool Init(std::string& error);

    // Draws instances of each primitive (index = EPrimitiveMesh).
    void Draw(const std::array<std::vector<MeshInstance>, PRIMITIVE_MESH_COUNT>& instances, const Mat4& viewProjection,
              const SceneLighting& lighting);

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    void Use(const Mat4& viewProjection, const SceneLighting& lighting);
    GlProgram m_Program;
    GLint u_ViewProjection = -1, u_LightDirection = -1, u_LightColor = -1, u_Ambient = -1, u_Camera = -1,
          u_FogColor = -1, u_Fog = -1;
    std::array<Buffers, PRIMITIVE_MESH_COUNT> m_Meshes{};
    GLuint m_Instances = 0;
    size_t m_InstanceCapacity = 0;
};

}  // namespace engine::render
