// Hot reload and the debug overlay as a designer uses them: the game runs in a window on a
// copy of the content, a file of it changes, F5 is pressed on SDL's queue.

#include "DesignerTools.h"

#include "GameTypes.h"
#include "engine/audio/Audio.h"
#include "engine/EngineTypes.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataFolder.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/Text.h"
#include "engine/visual/DebugLines.h"
#include "support/TempFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Queues the press and its release together, so a single pump takes in both. The window id comes
// from the current GL window, so the window must exist before this is called.
void PushKey(SDL_Keycode key)
{
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
}

// Compares the whole string: a label that merely contains the words does not count.
bool AnyTextReads(engine::World& world, const std::string& text)
{
    for (auto* t : world.FindObjectsOfType<engine::Text>())
        if (t->text == text) return true;
    return false;
}

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Changes the first occurrence only. When the text is missing, the assertion fails the test but
// returns from this helper alone, leaving the file untouched and the caller running on. The
// temporary stream closes at the end of its statement, so the new content is on disk before the
// next frame.
void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string s = Slurp(file);
    auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    s.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
}

// Gives each test its own copy of the content to edit, with the game already running in MainScene.
// Tests queue keys first and then call Frames, which pumps them.
class DesignerToolsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests overwrite content files, so the engine is pointed at a copy and the source
        // folder stays as it was.
        m_Content = m_Tmp / "content";
        fs::copy(SPRINGLINE_CONTENT_DIR, m_Content, fs::copy_options::recursive);
        engine::InitEngine(m_Content);
        Kestrova::RegisterGameTypes();
        engine::SetDataFolderOverride(m_Tmp / "data");
        // The tests look for English words such as TAP TO START, so the language cannot be left to
        // the machine.
        engine::DeviceInfo::SetLanguageOverride("en");
        engine::Platform::SetPublisher(std::make_shared<engine::LocalPublisherService>(m_Tmp / "data"));
        engine::Audio::UseBackend("null");

        engine::WindowOptions o;
        o.hidden = true;
        o.frameRateCap = 0;
        std::string error;
        m_Window = engine::WindowApp::Create(o, error);
        ASSERT_TRUE(m_Window) << error;
        m_World = std::make_unique<engine::World>();
        ASSERT_TRUE(m_World->LoadSceneNow("StartScene"));
        ASSERT_TRUE(m_Tools.Open(*m_World, {}, error)) << error;
        // Subscribed after StartScene is loaded. The tests compare differences in this count, not
        // its absolute value.
        m_Loads = m_World->SceneLoaded().Subscribe([this](const std::string&) { ++m_SceneLoads; });
        // Sixty steps of 1/60 make one second of game time, within which StartScene must have
        // given way to MainScene.
        Frames(60);
        ASSERT_EQ(m_World->ActiveScene().Name(), "MainScene");
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown, so without these resets the world and window
        // would outlive the audio shutdown.
        m_World.reset();
        m_Window.reset();
        engine::Audio::Shutdown();
    }

    // Pumping comes first, so a key queued before the call is there for the first BeforeFrame. The
    // fixed step makes n frames advance the game n/60 seconds, however long they really take.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(m_Window->PumpEvents());
            m_Tools.BeforeFrame(*m_World);
            m_World->RunFrame(1.0 / 60.0);
            m_Window->Render(*m_World);
            m_Tools.AfterFrame(*m_World, 0.005);
            m_Window->Present();
        }
    }

    // Declared first and so destroyed last, after the members that work with files inside it.
    springline_test::TempFolder m_Tmp;
    fs::path m_Content;
    std::unique_ptr<engine::WindowApp> m_Window;
    std::unique_ptr<engine::World> m_World;
    app::DesignerTools m_Tools;
    engine::Subscription m_Loads;
    int m_SceneLoads = 0;
};

TEST_F(DesignerToolsInTheWindow, AChangedFileIsSeenAfterF5AndABrokenOneIsShownWhileTheGameGoesOn)
{
    ASSERT_TRUE(AnyTextReads(*m_World, "TAP TO START"));

    // A changed text: nothing happens until F5, then the level restarts with it.
    Replace(m_Content / "Resources" / "Localize.tsv", "\tTAP TO START\t", "\tHOLD ON TIGHT\t");
    // Ten frames without the key show that the edit alone changes nothing.
    Frames(10);
    EXPECT_TRUE(AnyTextReads(*m_World, "TAP TO START"));
    const int loadsBefore = m_SceneLoads;
    PushKey(SDLK_F5);
    Frames(10);
    EXPECT_EQ(m_SceneLoads, loadsBefore + 1);
    EXPECT_EQ(m_World->ActiveScene().Name(), "MainScene");
    EXPECT_TRUE(AnyTextReads(*m_World, "HOLD ON TIGHT"));
    EXPECT_FALSE(m_Tools.Overlay()->ErrorsVisible());

    // A broken stage: F5 refuses it with the file and line, the level goes on as it was.
    fs::path stage = m_Content / "Resources" / "Prefabs" / "Stages" / "Stage_01.json";
    // The stray word is on the third line of this text, which is why the error is expected to end
    // its path with :3.
    std::ofstream(stage, std::ios::binary | std::ios::trunc) << "{\n  \"name\": \"Stage_01\",\n  oops\n}\n";
    PushKey(SDLK_F5);
    Frames(10);
    // Still one load above the start: the refused reload did not restart the scene.
    EXPECT_EQ(m_SceneLoads, loadsBefore + 1);
    EXPECT_TRUE(m_Tools.Overlay()->ErrorsVisible());
    ASSERT_FALSE(m_Tools.LastErrors().empty());
    bool named = false;
    for (auto& e : m_Tools.LastErrors()) named = named || e.find("Stages/Stage_01.json:3") != std::string::npos;
    EXPECT_TRUE(named) << m_Tools.LastErrors().front();
    Frames(30);
    EXPECT_EQ(m_World->ActiveScene().Name(), "MainScene");
    EXPECT_TRUE(AnyTextReads(*m_World, "HOLD ON TIGHT"));

    // Mended, it loads again and the panel goes.
    fs::copy_file(fs::path(SPRINGLINE_CONTENT_DIR) / "Resources" / "Prefabs" / "Stages" / "Stage_01.json", stage,
                  fs::copy_options::overwrite_existing);
    PushKey(SDLK_F5);
    Frames(10);
    // One load for the changed text and one for the mended stage; the broken stage added none.
    EXPECT_EQ(m_SceneLoads, loadsBefore + 2);
    EXPECT_FALSE(m_Tools.Overlay()->ErrorsVisible());
}

TEST_F(DesignerToolsInTheWindow, F3ShowsTheStatsAndTheColliderOutlinesAndHidesThemAgain)
{
    app::DebugOverlay* overlay = m_Tools.Overlay();
    EXPECT_FALSE(overlay->StatsVisible());
    // The lines are shared state outside the overlay, so they must start empty for the later check
    // to mean anything.
    EXPECT_TRUE(engine::DebugLines::Current().empty());

    PushKey(SDLK_F3);
    Frames(3);
    EXPECT_TRUE(overlay->StatsVisible());
    const std::string stats = overlay->StatsText();
    // Only the labels are looked for, as the figures beside them can differ between runs.
    for (const char* part : {"frame ", "physics ", "bodies ", "touching ", "pitch ", "fever ", "landing now: "})
        EXPECT_NE(stats.find(part), std::string::npos) << part << " in\n" << stats;
    EXPECT_FALSE(engine::DebugLines::Current().empty());

    PushKey(SDLK_F3);
    Frames(2);
    EXPECT_FALSE(overlay->StatsVisible());
    EXPECT_TRUE(engine::DebugLines::Current().empty());
}

}  // namespace
