#pragma once
// Draws engine::DebugLines as plain coloured GL lines, over the scene and under the UI.

#include "GlProgram.h"

#include "engine/core/Math.h"
#include "engine/visual/DebugLines.h"

#include <string>
#include <vector>

namespace engine::render {

class LinePass {
public:
    ~LinePass();
    void Draw(const std::vector<DebugLine>& lines, const Mat4& viewProjection);

private:
    // The program and its buffers, made on the first lines drawn: the outlines are a designer's
    // view, and a program the driver has linked costs about half a megabyte kept.
    bool Init(std::string& error);
    bool m_Tried = false;
    GlProgram m_Program;
    GLint u_ViewProjection = -1;
    GLuint m_Vao = 0, m_Vbo = 0;
    std::vector<float> m_Vertices;
};

}  // namespace engine::render
