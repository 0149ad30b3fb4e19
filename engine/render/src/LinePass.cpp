/*
 * Draws all the debug lines of a frame with one GL_LINES call. The first Draw that has lines runs
 * Init, which builds the program and a vertex array over one buffer. Each Draw then flattens the
 * lines into m_Vertices and uploads them whole. A nonzero m_Vao is the sign that Init succeeded.
 */
#include "LinePass.h"

#include "engine/core/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <utility>

namespace engine::render {

namespace {

const char* const LINE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const LINE_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Three for position and four for colour. The attribute offsets in Init and the insert order in
// Draw must agree with it.
constexpr int FLOATS_PER_VERTEX = 7;

}  // namespace

LinePass::~LinePass()
{
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
}

bool LinePass::Init(std::string& error)
{
    const bool built = m_Program.Build("debug lines", LINE_VERTEX, LINE_FRAGMENT, error);
    // Linked after the renderer's own programs: the compiler's tables are handed back again.
    glReleaseShaderCompiler();
    if (!built) return false;
    u_ViewProjection = m_Program.Uniform("uViewProjection");
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // The colour starts 12 bytes into each 28-byte vertex. The call also records the bound m_Vbo
    // in the vertex array, so the buffer must be bound before it.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void LinePass::Draw(const std::vector<DebugLine>& lines, const Mat4& viewProjection)
{
    if (lines.empty()) return;
    // Marked as tried before the result is known, so a failed build is logged once and not at
    // every frame.
    if (!std::exchange(m_Tried, true)) {
        std::string error;
        if (!Init(error)) EngineError(error);
    }
    if (!m_Vao) return;
    m_Vertices.clear();
    m_Vertices.reserve(lines.size() * 2 * FLOATS_PER_VERTEX);
    for (const DebugLine& l : lines)
        for (const Vec3& p : {l.from, l.to})
            m_Vertices.insert(m_Vertices.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    m_Program.Use();
    glUniformMatrix4fv(u_ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // Gives the buffer new storage each time, so the driver need not wait for an earlier draw that
    // still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(float)), m_Vertices.data(),
                 GL_STREAM_DRAW);
    // Outlines show through what stands in front of them: they are for seeing the shapes.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    // Turned on whatever it was before, so code that runs after this pass finds the depth test
    // enabled.
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace engine::render
