#pragma once
// A world with the real dialog templates, a scene holding the dialog manager, a clean save
// in a temp folder and the engine's error lines captured. Pointer helpers press through
// engine::Input and the UI event system exactly as a player's finger does, on frames of a
// chosen real-time length so press durations are exact.

#include "GameTypes.h"
#include "support/GameSession.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "support/LogRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "engine/ui/EventSystem.h"
#include "engine/EngineTypes.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTesting.h"
#include "manager/DialogManager.h"
#include "support/TempContent.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace springline_test {

class DialogFixture : public ::testing::Test {
protected:
    static constexpr const char* MANAGER_SCENE = R"({"objects": [
        {"name": "PlayerDataManager", "components": [{"type": "Player"}, {"type": "PlayerDataManager"}]},
        {"name": "DialogManager", "components": [{"type": "DialogManager"}]}]})";

    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The shipped resources (dialogs reach templates, tables and sprites of their own).
        fs::copy(fs::path(SPRINGLINE_CONTENT_DIR) / "Resources", m_Content.Root() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        m_Content.Scene("DialogScene", MANAGER_SCENE);
        m_Content.Scene("NextScene", MANAGER_SCENE);
        m_Content.Scene("EmptyScene", R"({"objects": []})");
        m_Session.Begin(m_Data.Path(), m_Content.Root());
        m_Store = m_Session.store.get();

        m_World = std::make_unique<engine::World>();
        m_World->EnsureSystem<engine::EventSystem>();
        ASSERT_TRUE(m_World->LoadSceneNow("DialogScene"));
        m_World->RunHeadlessFrame();
    }

    void TearDown() override
    {
        m_World.reset();
        m_Session.End();
    }

    Kestrova::Manager::DialogManager& Manager()
    {
        auto* m = Kestrova::Manager::DialogManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // Frames of `dt` seconds of real time; dyadic lengths keep the clock exact.
    void Frames(int count, double dt = FRAME)
    {
        for (int i = 0; i < count; ++i) m_World->RunFrame(dt);
    }
    // Puts the pointer down (or up) over a point and runs one frame of `dt`.
    void PointerAt(engine::Vec2 screen, bool down, double dt = FRAME)
    {
        engine::Input::SetMousePosition(screen);
        engine::Input::SetMouseButtonLevel(0, down);
        m_World->RunFrame(dt);
    }
    engine::Vec2 CentreOf(engine::SceneObject& o)
    {
        auto c = engine::ui::ScreenCenter(o);
        EXPECT_TRUE(c.has_value()) << o.Name() << " is not under a canvas";
        return c.value_or(engine::Vec2{0, 0});
    }
    // A press on the object held for `holdFrames` frames of dt, released over it.
    void Tap(engine::SceneObject& o, int holdFrames = 6, double dt = FRAME)
    {
        engine::Vec2 c = CentreOf(o);
        PointerAt(c, true, dt);
        Frames(holdFrames - 1, dt);
        PointerAt(c, false, dt);
    }

    static constexpr double FRAME = 1.0 / 64.0;

    testing_support::TempContent m_Content;
    TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
    std::unique_ptr<engine::World> m_World;
};

}  // namespace springline_test
