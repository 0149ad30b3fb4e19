/*
 * Draws instanced meshes, with one call for each slot that has instances. On the first Draw with
 * something to show, Ready runs Init, which uploads the geometry of every slot into its own vertex
 * array. Draw packs all instances into the one buffer m_Instances, remembering byte offsets, and
 * DrawInstances points the per-instance attributes at them. The slot lists go first in a fixed
 * order, then the entries of "after" one by one as given. If Init fails, m_Failure stays set and
 * Draw returns 0 from then on.
 */
#include "MeshPass.h"

#include "Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine::render {

// Packs the matrix into three groups of four floats: a column of its 3x3 part, then one component
// of the translation. A translation of (5, 6, 7) lands in model[3], model[7] and model[11]. The
// matrix's bottom row is dropped, so the model must be affine. The fourth floats of the normal
// groups carry the emission's r, g and b; its alpha is not kept.
MeshInstance MakeInstance(const Mat4& model, const Color& color, const Color& emission)
{
    MeshInstance m{};
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) gives (0.5, 1, 1). The model's 3x3 part must have an inverse, so no axis may be
    // scaled to 0.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    const float light[3] = {emission.r, emission.g, emission.b};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            m.model[c * 4 + r] = model[c][r];
            m.normal[c * 4 + r] = n[c][r];
        }
        m.model[c * 4 + 3] = model[3][c];
        m.normal[c * 4 + 3] = light[c];
    }
    m.color[0] = color.r;
    m.color[1] = color.g;
    m.color[2] = color.b;
    m.color[3] = color.a;
    return m;
}

// Slots hold the primitives first, one full set for each detail level, and the domes by detail
// from DOME_SLOTS on. If PRIMITIVE_MESH_COUNT were 6, slot 8 would be mesh 2 at detail 1. Numbers
// out of range give the first or last slot.
const MeshGeometry& SlotGeometry(int slot)
{
    slot = std::clamp(slot, 0, MESH_SLOTS - 1);
    if (slot >= DOME_SLOTS) return DomeGeometry(static_cast<EMeshDetail>(slot - DOME_SLOTS));
    return PrimitiveGeometry(static_cast<EPrimitiveMesh>(slot % PRIMITIVE_MESH_COUNT),
                             static_cast<EMeshDetail>(slot / PRIMITIVE_MESH_COUNT));
}

MeshPass::~MeshPass()
{
    for (auto& b : m_Meshes) {
        if (b.vbo) glDeleteBuffers(1, &b.vbo);
        if (b.ibo) glDeleteBuffers(1, &b.ibo);
        if (b.vao) glDeleteVertexArrays(1, &b.vao);
    }
    if (m_Instances) glDeleteBuffers(1, &m_Instances);
}

bool MeshPass::Ready()
{
    // Init runs at the first call only. An empty m_Failure means success, so a failure without a
    // message must be given one.
    if (!std::exchange(m_Tried, true) && !Init(m_Failure) && m_Failure.empty()) m_Failure = "the mesh pass did not start";
    return m_Failure.empty();
}

bool MeshPass::Init(std::string& error)
{
    if (!m_Program.Build("mesh", shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, error)) return false;
    u_ViewProjection = m_Program.Uniform("uViewProjection");
    u_ToLight = m_Program.Uniform("uToLight");
    u_LightColor = m_Program.Uniform("uLightColor");
    u_Ambient = m_Program.Uniform("uAmbient");
    u_Camera = m_Program.Uniform("uCameraPosition");
    u_FogColor = m_Program.Uniform("uFogColor");
    u_Fog = m_Program.Uniform("uFog");
    glGenBuffers(1, &m_Instances);
    for (int i = 0; i < MESH_SLOTS; ++i) {
        const MeshGeometry& g = SlotGeometry(i);
        Buffers& b = m_Meshes[static_cast<size_t>(i)];
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        // The vertex array remembers this binding, so it is made while b.vao is bound and needs no
        // repeat when drawing.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        b.indexCount = static_cast<GLsizei>(g.indices.size());
        // Attributes 2 to 8 step once per instance, not per vertex. Their pointers are left to
        // DrawInstances, as the offset changes with each draw.
        for (GLuint a = 2; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }
    return true;
}

void MeshPass::Use(const Mat4& vp, const SceneLighting& l)
{
    m_Program.Use();
    glUniformMatrix4fv(u_ViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    const Vec3 toLight = -l.direction;
    glUniform3fv(u_ToLight, 1, glm::value_ptr(toLight));
    glUniform3fv(u_LightColor, 1, glm::value_ptr(l.color));
    glUniform3fv(u_Ambient, 1, glm::value_ptr(l.ambient));
    glUniform3fv(u_Camera, 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(u_FogColor, 1, glm::value_ptr(l.fogColor));
    // What the shader would otherwise work out at every pixel: the fog's slope and offset.
    const float perUnit = l.fog ? 1.0f / std::max(l.fogEnd - l.fogStart, 1e-3f) : 0.0f;
    // With fog from 10 to 60 this sends 0.02 and -0.2, so distance times slope plus offset is 0 at
    // 10, 0.5 at 35 and 1 at 60. The lower bound above avoids a division by zero when start and
    // end meet. Without fog both values are 0.
    glUniform2f(u_Fog, perUnit, -l.fogStart * perUnit);
}

long MeshPass::Draw(const MeshInstanceLists& instances, const std::vector<SlotInstance>& after, const Mat4& vp,
                    const SceneLighting& lighting)
{
    size_t total = after.size();
    for (auto& v : instances) total += v.size();
    // The empty case is tested first, so nothing is built until there is something to draw.
    if (total == 0 || !Ready()) return 0;
    Use(vp, lighting);
    glBindBuffer(GL_ARRAY_BUFFER, m_Instances);
    size_t bytes = total * sizeof(MeshInstance);
    // Grows to twice the need and does not shrink: 100 instances make room for 200, and the size
    // changes again only at 201.
    if (bytes > m_InstanceCapacity) m_InstanceCapacity = bytes * 2;
    // Fresh storage at each Draw, so the writes below need not wait for earlier draws still
    // reading the old contents. It must come before them, as it discards what the buffer held.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr, GL_STREAM_DRAW);
    std::array<size_t, MESH_SLOTS> start{};
    size_t offset = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        const auto& v = instances[i];
        start[i] = offset;
        if (v.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(v.size() * sizeof(MeshInstance)),
                        v.data());
        offset += v.size() * sizeof(MeshInstance);
    }
    // The single instances sit back to back from here, so entry k is found at k times the instance
    // size.
    const size_t afterStart = offset;
    for (const SlotInstance& a : after) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), sizeof(MeshInstance), &a.instance);
        offset += sizeof(MeshInstance);
    }
    long triangles = 0;
    // Planes (the ground) last: they are large and mostly behind the rest.
    static constexpr auto ORDER = [] {
        // Worked out at compile time. The first round takes the slots that are not planes and the
        // second the planes, so each slot is listed once. Domes are kept out of the plane test
        // because their numbers do not follow the primitive layout and the remainder could match
        // by chance.
        std::array<int, MESH_SLOTS> order{};
        size_t n = 0;
        for (int planes = 0; planes < 2; ++planes)
            for (int i = 0; i < MESH_SLOTS; ++i)
                if ((i < DOME_SLOTS && i % PRIMITIVE_MESH_COUNT == static_cast<int>(EPrimitiveMesh::PLANE)) ==
                    (planes == 1))
                    order[n++] = i;
        return order;
    }();
    for (int i : ORDER) {
        const auto& v = instances[static_cast<size_t>(i)];
        if (!v.empty()) triangles += DrawInstances(i, start[static_cast<size_t>(i)], v.size());
    }
    // Clamped as in SlotGeometry, because the slot indexes m_Meshes directly.
    for (size_t k = 0; k < after.size(); ++k)
        triangles += DrawInstances(std::clamp(after[k].slot, 0, MESH_SLOTS - 1), afterStart + k * sizeof(MeshInstance), 1);
    glBindVertexArray(0);
    return triangles;
}

// Draws count instances read from the given byte offset of m_Instances and returns their
// triangles. Draw must have called Use and filled the buffer before.
long MeshPass::DrawInstances(int slot, size_t offset, size_t count)
{
    const Buffers& b = m_Meshes[static_cast<size_t>(slot)];
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    glBindVertexArray(b.vao);
    // Each attribute pointer records the buffer bound at that moment, so this must come before
    // them.
    glBindBuffer(GL_ARRAY_BUFFER, m_Instances);
    // The start is moved through the pointers, since the draw call below takes no first instance.
    auto at = [&](size_t field) { return reinterpret_cast<void*>(offset + field); };
    for (GLuint c = 0; c < 3; ++c) {
        // Each group is 16 bytes, four floats. For c = 1 this sets attribute 3 at model + 16, and
        // the next line attribute 6 at normal + 16.
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + c * 16));
        glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal) + c * 16));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    // 36 indices and 10 instances count as 12 * 10 = 120 triangles.
    return static_cast<long>(b.indexCount / 3) * static_cast<long>(count);
}

}  // namespace engine::render
