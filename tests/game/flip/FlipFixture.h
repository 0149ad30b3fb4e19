#pragma once
// The real main scene with its real content and a clean save, with the character reached
// through a probe: a test puts the character in the pose it needs (a pitch, a gauge value)
// and calls the step under test, or plays frames and touches through engine::Input.

#include "GameTypes.h"
#include "support/GameSession.h"
#include "support/PlayerControllerProbe.h"
#include "controller/PlayerController.h"
#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "support/LogRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerDataManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace flip_test {

using Kestrova::Controller::PlayerController;
using Kestrova::Controller::PlayerControllerProbe;
using Kestrova::Util::AppUtil;
using KEY = Kestrova::Util::Constants::KEY;

// A pure rotation about x by theta degrees, the only way the character turns.
inline engine::Quat Pitched(float theta) { return glm::angleAxis(glm::radians(theta), engine::Vec3(1, 0, 0)); }

class FlipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        m_Store = m_Session.store.get();
        m_Publisher = m_Session.publisher;
        m_Haptics = m_Session.haptics;
        m_World = std::make_unique<engine::World>();
    }

    void TearDown() override
    {
        m_World.reset();
        m_Session.End();
    }

    // The cohort decides the landing ranges; "" is the Control configuration.
    void UseCohort(const std::string& cohort)
    {
        m_Publisher->SetCohort(cohort);
        Kestrova::Manager::AbTestManager::Initialize();
    }
    void SetLevel(int level) { EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, level); }

    void LoadMain()
    {
        if (!Kestrova::Manager::AbTestManager::CurrentGameConfig()) UseCohort("");
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        m_World->RunHeadlessFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_World->RunHeadlessFrame();
    }
    void Touch(bool down)
    {
        engine::Input::SetMousePosition({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
        engine::Input::SetMouseButtonLevel(0, down);
        m_World->RunHeadlessFrame();
    }
    // Loads the level, taps the start platform and waits until the level is in play.
    void StartLevel()
    {
        LoadMain();
        Frames(30);
        Touch(true);
        Frames(3);
        Touch(false);
        Frames(2);
        ASSERT_TRUE(AppUtil::IS_PLAYING);
    }
    // Runs frames until the level has been ended (or the budget is spent); returns the frames run.
    int FramesUntilEnd(int budget)
    {
        for (int i = 0; i < budget; ++i) {
            if (m_Publisher->CountOf("GameFinished") > 0) return i;
            m_World->RunHeadlessFrame();
        }
        return budget;
    }
    const engine::PublisherCall* Finished() const
    {
        for (auto& c : m_Publisher->Calls())
            if (c.method == "GameFinished") return &c;
        return nullptr;
    }

    PlayerController& Controller()
    {
        auto* c = m_World->FindObjectOfType<PlayerController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    PlayerControllerProbe Probe() { return {Controller()}; }
    engine::Transform& CharacterTransform() { return Controller().GetSceneObject().GetTransform(); }
    void Pitch(float theta) { CharacterTransform().SetRotation(Pitched(theta)); }
    Kestrova::Model::Player& Profile() { return *Kestrova::Manager::PlayerDataManager::Instance()->Player(); }

    springline_test::TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
    std::shared_ptr<engine::ScriptedHaptics> m_Haptics;
    std::unique_ptr<engine::World> m_World;
};

}  // namespace flip_test
