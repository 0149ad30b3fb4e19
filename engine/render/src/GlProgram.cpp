/*
 * Turns a vertex and a fragment source into a linked GL program, and can trade the live program
 * for its driver binary and back. Build and Restore check the new program first and replace the
 * held one only on success, so a failed call leaves m_Program as it was. ReleaseKeepingBinary
 * fills m_Binary and m_BinaryFormat, which Restore then uses up. The calls need a current GL
 * context, and so does the destructor while a program is held.
 */
#include "GlProgram.h"

#include <vector>

namespace engine::render {

namespace {

std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing null in this length, so 1 means an empty text just as 0 means no log.
    if (length <= 1) return "(the driver gave no log)";
    std::vector<char> log(static_cast<size_t>(length));
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    // Stops at the first null. The trailing newlines go because Build appends the driver string on
    // the same line.
    std::string s(log.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Returns a shader the caller must delete, or 0 with the log filled in. The source must be
// null-terminated, as no length is passed.
GLuint Compile(GLenum stage, const char* source, std::string& log)
{
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release()
{
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = 0;
}

void GlProgram::ReleaseKeepingBinary()
{
    // Dropped first, so that when no binary can be had now, Restore fails instead of bringing back
    // an older program.
    m_Binary.clear();
    GLint formats = 0, length = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (m_Program && formats > 0) glGetProgramiv(m_Program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length > 0) {
        m_Binary.resize(static_cast<size_t>(length));
        GLsizei written = 0;
        glGetProgramBinary(m_Program, length, &written, &m_BinaryFormat, m_Binary.data());
        // Cut to what the driver really wrote; nothing written leaves it empty, which Restore
        // takes as no binary.
        m_Binary.resize(written > 0 ? static_cast<size_t>(written) : 0);
    }
    Release();
}

bool GlProgram::Restore()
{
    if (m_Binary.empty()) return false;
    GLuint p = glCreateProgram();
    glProgramBinary(p, m_BinaryFormat, m_Binary.data(), static_cast<GLsizei>(m_Binary.size()));
    // One use only: a second Restore needs another ReleaseKeepingBinary before it.
    m_Binary.clear();
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(p);
        return false;
    }
    Release();
    m_Program = p;
    return true;
}

bool GlProgram::Build(const std::string& name, const char* vs, const char* fs, std::string& error)
{
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    if (!v) {
        error = "shader compile failed (" + name + " vertex shader): " + log + " [driver: " + DriverString() + "]";
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
    if (!f) {
        glDeleteShader(v);
        error = "shader compile failed (" + name + " fragment shader): " + log + " [driver: " + DriverString() + "]";
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes when the program does, so both
    // the failure and the success path are covered.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader link failed (" + name + "): " + InfoLog(p, true) + " [driver: " + DriverString() + "]";
        glDeleteProgram(p);
        return false;
    }
    Release();
    m_Program = p;
    // Restore does not count here, since it links nothing from source.
    ++s_Links;
    return true;
}

std::string DriverString()
{
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

std::string PendingGlErrors()
{
    std::string out;
    // GL can hold several error flags and hands out one per call. The limit ends the loop even if
    // the driver keeps reporting errors.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        const char* name = e == GL_INVALID_ENUM                    ? "GL_INVALID_ENUM"
                           : e == GL_INVALID_VALUE                 ? "GL_INVALID_VALUE"
                           : e == GL_INVALID_OPERATION             ? "GL_INVALID_OPERATION"
                           : e == GL_OUT_OF_MEMORY                 ? "GL_OUT_OF_MEMORY"
                           : e == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                                                                   : "GL error";
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace engine::render
