#pragma once
// A compiled and linked GL program, and the words the renderer uses when a driver refuses
// one: which stage of which program, the driver's log and the renderer string.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false with a message naming the program,
    // the stage and the driver's log.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
    // Deletes the program (the driver then frees what it keeps for it); Build makes it again.
    void Release();
    // Deletes the program but keeps the driver's binary of it, when the driver has a binary
    // form: Restore then makes it again without the shader compiler (whose tables the driver
    // would otherwise build again, about 7 MB with Mesa, until released).
    void ReleaseKeepingBinary();
    // Makes the program again from the binary ReleaseKeepingBinary kept; false when there is
    // none or the driver no longer takes it (then Build from the sources).
    bool Restore();
    GLuint Id() const { return m_Program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_Program, name); }
    void Use() const { glUseProgram(m_Program); }
    // Programs linked so far by the process: a link after the driver was told its compiler
    // is no longer needed builds the compiler's tables again.
    static long Links() { return s_Links; }

private:
    static inline long s_Links = 0;
    GLuint m_Program = 0;
    std::vector<uint8_t> m_Binary;
    GLenum m_BinaryFormat = 0;
};

// "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL ES 3.2 Mesa 22.3.6"
std::string DriverString();
// Names of the GL errors pending, or "" when there are none.
std::string PendingGlErrors();

}  // namespace engine::render
