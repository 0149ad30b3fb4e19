/*
 * Collects triangles on the CPU and turns them into GL draw calls, making its GL objects only when
 * they are needed. Begin sets the matrix and empties the lists, Triangle and Quad append vertices
 * and extend or open a command, and Flush uploads the vertices once and walks the commands. Flush
 * first readies the buffer and each mode in use. Both kinds of setup report into the shared
 * m_Failure, so one refused program stops later flushes in every mode.
 */
#include "QuadBatch.h"

#include "Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <string>
#include <utility>

namespace engine::render {

QuadBatch::~QuadBatch()
{
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
}

bool QuadBatch::Ready()
{
    if (!std::exchange(m_Tried, true) && !Init(m_Failure) && m_Failure.empty()) m_Failure = "the batch did not start";
    return m_Failure.empty();
}

bool QuadBatch::ReadyMode(EBatchMode mode)
{
    Program& p = m_Programs[static_cast<size_t>(mode)];
    // Each mode is built at most once; later calls answer from whether a program exists, so a
    // refused build is not repeated every frame.
    if (std::exchange(p.tried, true)) return p.program.Id() != 0;
    // One program per mode rather than one that branches on a uniform: a software
    // rasteriser then runs only the mode's own instructions for each fragment.
    const std::string number = std::to_string(static_cast<int>(mode));
    // GLSL wants #version ahead of everything else, so the define goes between it and the shared
    // body; SOFT_SPOT gets "#define MODE 2".
    const std::string fragment = "#version 300 es\n#define MODE " + number + "\n" + shaders::BATCH_FRAGMENT;
    if (!p.program.Build("batch mode " + number, shaders::BATCH_VERTEX, fragment.c_str(), m_Failure)) {
        if (m_Failure.empty()) m_Failure = "the batch's program for mode " + number + " did not link";
        return false;
    }
    p.viewProjection = p.program.Uniform("uViewProjection");
    // glUniform1i writes to the program in use, so Use must come first. The sampler keeps unit 0,
    // the unit Flush binds textures on.
    p.program.Use();
    glUniform1i(p.program.Uniform("uTexture"), 0);
    return true;
}

bool QuadBatch::ReadyAllModes()
{
    bool ready = Ready();
    for (int mode = 0; mode < BATCH_MODES; ++mode) ready = ready && ReadyMode(static_cast<EBatchMode>(mode));
    return ready;
}

bool QuadBatch::Init(std::string&)
{
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    // glVertexAttribPointer records the buffer bound at that moment in the bound vertex array, so
    // both binds must precede the attribute setup.
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);
    return true;
}

void QuadBatch::Begin(const Mat4& viewProjection)
{
    m_Matrix = viewProjection;
    m_Vertices.clear();
    m_Commands.clear();
}

void QuadBatch::Triangle(const BatchState& state, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c)
{
    // Only the last command is compared, which keeps submission order: two quads of equal state
    // give one command (first 0, count 12), and a third with another texture opens one at first
    // 12.
    if (m_Commands.empty() || !(m_Commands.back().state == state))
        m_Commands.push_back({state, m_Vertices.size(), 0});
    m_Vertices.push_back(a);
    m_Vertices.push_back(b);
    m_Vertices.push_back(c);
    m_Commands.back().count += 3;
}

void QuadBatch::Quad(const BatchState& state, const BatchVertex& bl, const BatchVertex& br, const BatchVertex& tr,
                     const BatchVertex& tl)
{
    Triangle(state, bl, br, tr);
    Triangle(state, bl, tr, tl);
}

void QuadBatch::Flush()
{
    if (m_Vertices.empty()) return;
    bool ready = Ready();
    for (const Command& c : m_Commands) ready = ready && ReadyMode(c.state.mode);
    // Pending triangles are dropped, or they would pile up while nothing can be drawn.
    if (!ready) {
        m_Vertices.clear();
        m_Commands.clear();
        return;
    }
    m_Drawn += static_cast<long>(m_Vertices.size() / 3);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    size_t bytes = m_Vertices.size() * sizeof(BatchVertex);
    // Doubling leaves room to grow: 1000 bytes reserve 2000, so a later 1500 fits and 2400
    // reserves 4800.
    if (bytes > m_Capacity) m_Capacity = bytes * 2;
    // A fresh store each flush: the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Capacity), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_Vertices.data());
    glActiveTexture(GL_TEXTURE0);
    // No mode or blend flag equals -1, so the first command sets both.
    int mode = -1;
    GLuint texture = 0;
    int additive = -1;
    for (const Command& c : m_Commands) {
        if (static_cast<int>(c.state.mode) != mode) {
            mode = static_cast<int>(c.state.mode);
            const Program& p = m_Programs[static_cast<size_t>(mode)];
            p.program.Use();
            // Set at each use: Begin may have changed the matrix since the program last drew.
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(m_Matrix));
        }
        if (c.state.texture != texture) {
            texture = c.state.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (static_cast<int>(c.state.additive) != additive) {
            additive = c.state.additive ? 1 : 0;
            if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    }
    // Renderer draws blended meshes between flushes, so additive blending must not outlast this
    // one.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    // The matrix stays, so more triangles may follow without another Begin.
    m_Vertices.clear();
    m_Commands.clear();
}

}  // namespace engine::render
