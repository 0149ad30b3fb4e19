/*
 * Holds one window for the test program, made by the first Window() call and reused until
 * CloseWindow() or the environment's TearDown() drops it. SetUp() starts the engine before the
 * first test runs.
 */
#include "RenderTestSupport.h"

#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rendertest {

namespace {

std::unique_ptr<engine::WindowApp> g_Window;

class RenderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::InitEngine(SPRINGLINE_CONTENT_DIR); }
    // Dropped here, while main still runs, rather than during static destruction.
    void TearDown() override { g_Window.reset(); }
};

const auto* const g_Env = ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace

engine::WindowApp& Window()
{
    if (!g_Window) {
        engine::WindowOptions o;
        o.hidden = true;
        o.keepLastFrame = true;
        o.frameRateCap = 0;
        o.vsync = false;
        std::string error;
        g_Window = engine::WindowApp::Create(o, error);
        if (!g_Window) {
            ADD_FAILURE() << "cannot open the test window: " << error;
            std::abort();
        }
    }
    return *g_Window;
}

void CloseWindow() { g_Window.reset(); }

}  // namespace rendertest
