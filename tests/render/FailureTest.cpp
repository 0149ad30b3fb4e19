// What a player is told when the window cannot be had: one sentence naming the missing
// piece, and no attempt to reach a display that is not there.

#include "RenderTestSupport.h"

#include "engine/render/src/GlProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Unsets an environment variable for one scope.
class ScopedUnset {
public:
    explicit ScopedUnset(const char* name) : m_Name(name)
    {
        // Copied into a string before unsetenv, because the pointer from getenv may not stay valid
        // once the environment changes. A variable that was not set leaves m_Old empty, and the
        // destructor then leaves it unset.
        if (const char* v = std::getenv(name)) m_Old = v;
        unsetenv(name);
    }
    ~ScopedUnset()
    {
        if (m_Old) setenv(m_Name, m_Old->c_str(), 1);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

TEST(WindowFailure, NoDisplayIsRefusedWithOneClearSentence)
{
    // All three stay unset until the test ends, so Create runs without them. SDL_VIDEODRIVER goes
    // too, since it could pick a driver that needs no display.
    ScopedUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    std::string error;
    engine::WindowOptions o;
    o.hidden = true;
    auto window = engine::WindowApp::Create(o, error);
    EXPECT_EQ(window, nullptr);
    // rfind from position 0 can match only at the start, so the sentence must begin with these
    // words.
    EXPECT_EQ(error.rfind("no display", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(WindowFailure, ShaderTheDriverRefusesIsNamedWithItsLog)
{
    rendertest::Window();  // a current GL context
    engine::render::GlProgram program;
    std::string error;
    const char* vs = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    // The vertex shader is valid, so the undeclared name makes the fragment stage the one that
    // fails.
    const char* broken = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(undefinedThing); }\n";
    EXPECT_FALSE(program.Build("test", vs, broken, error));
    EXPECT_NE(error.find("shader compile failed (test fragment shader)"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << "the driver's log is quoted: " << error;
    // llvmpipe is Mesa's software rasterizer, so this line ties the test to running on it.
    EXPECT_NE(error.find("llvmpipe"), std::string::npos) << "the driver is named: " << error;
    // The same program object must still build after a failed attempt.
    EXPECT_TRUE(program.Build("test", vs, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
                              error));
}

TEST(Screenshot, WritesThePngOrSaysWhyNot)
{
    std::string error;
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    const std::string ok = std::string(SPRINGLINE_BINARY_DIR) + "/screenshot_probe.png";
    EXPECT_TRUE(engine::WritePng(ok, 4, 4, px, error)) << error;
    EXPECT_FALSE(engine::WritePng("/nonexistent-folder/shot.png", 4, 4, px, error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
