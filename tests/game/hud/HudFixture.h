#pragma once
// A world over the game's real content with the real HUD template instantiated at its root:
// the views, their templates and their pictures exactly as the main scene gets them. The
// save lives in a temp folder, the publisher is the scripted one, and the engine's lines are
// captured. The level events are raised straight from the tests, as the player controller
// would raise them; frames have a chosen length so fades land on exact times.

#include "GameTypes.h"
#include "support/GameSession.h"
#include "engine/EngineTypes.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "support/LogRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "engine/ui/CanvasGroup.h"
#include "localization/Localize.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace springline_test {

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        m_Store = m_Session.store.get();
        m_Publisher = m_Session.publisher;
        m_World = std::make_unique<engine::World>();
    }

    void TearDown() override
    {
        m_World.reset();
        m_Session.End();
    }

    // A profile manager whose player is on `levelCount`, as the main scene brings it.
    void MakeProfile(int levelCount)
    {
        engine::SceneObject* o = m_World->CreateObject("PlayerDataManager");
        auto* player = o->AddComponent<Kestrova::Model::Player>();
        o->AddComponent<Kestrova::Manager::PlayerDataManager>();
        player->SetLevelCount(levelCount);
    }

    // The HUD template at the root of the scene, its creation hooks run; then one frame so
    // every element has had its first-frame hook. Without a profile made first, the player
    // is on level 2.
    engine::SceneObject& MakeHud()
    {
        if (!Kestrova::Manager::PlayerDataManager::Instance()) MakeProfile(2);
        auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/UI/Hud");
        EXPECT_NE(tpl, nullptr);
        m_Hud = m_World->Instantiate(tpl);
        EXPECT_NE(m_Hud, nullptr);
        Frames(1);
        EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
        return *m_Hud;
    }

    engine::SceneObject& Part(const std::string& path)
    {
        engine::SceneObject* o = m_Hud ? m_Hud->FindChild(path) : nullptr;
        EXPECT_NE(o, nullptr) << "no " << path << " in the HUD";
        return *o;
    }
    template <typename T>
    T& Get(const std::string& path)
    {
        T* c = Part(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    float Alpha(const std::string& path) { return Get<engine::CanvasGroup>(path).alpha; }

    void Frames(int count, double dt = FRAME)
    {
        for (int i = 0; i < count; ++i) m_World->RunFrame(dt);
    }

    static constexpr double FRAME = 1.0 / 64.0;

    TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
    std::unique_ptr<engine::World> m_World;
    engine::SceneObject* m_Hud = nullptr;
};

}  // namespace springline_test
