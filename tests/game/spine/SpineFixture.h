/*
 * Drives the main scene without a window for tests and logs what an object touches. SetUp begins
 * the session on the temporary folder before it creates the world, and TearDown drops the world
 * before it ends the session. A test saves the level first and then loads the scene, since the
 * saved number is read by the load. After that, time moves only through the helpers that run
 * frames, and the accessors look up the live scene objects on each call. The contact log resolves
 * every touched object against the current stage's path at the moment of contact.
 */
#pragma once
// The real main scene with its real content, a clean save in a temp folder, the scripted
// publisher service and the A/B switches at their fixed values. A test picks the level,
// loads the scene and plays it frame by frame through engine::Input, the way the player's
// finger does.

#include "GameTypes.h"
#include "support/GameSession.h"
#include "support/PlayerControllerProbe.h"
#include "controller/Level.h"
#include "controller/PlayerController.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "support/LogRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "manager/AbTestManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/PlayerDataManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace springline_test {

// Records what the character touches: the tag of the other collider and which point of
// the stage's path it belongs to (-1 when none).
class ContactRecorder : public engine::Component {
public:
    // One entry per enter event. Touching the same object again adds another entry, so the list
    // keeps order and repeats.
    struct Contact {
        std::string tag;
        int pathIndex;
        bool trigger;
        long long frame;
    };
    std::vector<Contact> contacts;

    void OnCollisionEnter(const engine::Collision& c) override { Record(*c.gameObject, false); }
    void OnTriggerEnter(engine::Collider& c) override { Record(c.GetSceneObject(), true); }

    // Gives the indices in order of contact, repeats included, with -1 for a tagged trampoline
    // that is not on the path.
    std::vector<int> TrampolinePathIndices() const
    {
        std::vector<int> out;
        for (auto& c : contacts)
            if (c.tag == "Trampoline") out.push_back(c.pathIndex);
        return out;
    }
    bool Touched(const std::string& tag) const
    {
        for (auto& c : contacts)
            if (c.tag == tag) return true;
        return false;
    }

private:
    void Record(engine::SceneObject& other, bool trigger)
    {
        contacts.push_back({other.Tag(), PathIndexOf(other), trigger, engine::Time::FrameCount()});
    }
    // Climbs from the touched object through its parents and returns the first one found on the
    // path. A collider on a child of path[3] therefore yields 3, although the child itself is not
    // listed.
    static int PathIndexOf(engine::SceneObject& other)
    {
        auto* env = Kestrova::Manager::EnvironmentManager::Instance();
        // A contact before a stage exists is still recorded, with index -1.
        if (!env || !env->CurrentStage()) return -1;
        const auto& path = env->CurrentStage()->m_TrampolinePath;
        for (engine::SceneObject* o = &other; o; o = o->Parent())
            for (size_t i = 0; i < path.size(); ++i)
                if (path[i].Get() == o) return static_cast<int>(i);
        return -1;
    }
};

class SpineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        // A borrowed pointer: the session owns the store, so it must not be used after End.
        m_Store = m_Session.store.get();
        m_Publisher = m_Session.publisher;
        m_Haptics = m_Session.haptics;
        Kestrova::Manager::AbTestManager::Initialize();
        engine::Log::SetEnabled(true);
        m_World = std::make_unique<engine::World>();
    }

    void TearDown() override
    {
        // The world goes first, so its objects are destroyed while the session is still in place.
        m_World.reset();
        m_Session.End();
    }

    // The level the next load of the main scene plays.
    void SetLevel(int level) { EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, level); }

    void LoadMain()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        m_World->RunHeadlessFrame();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_World->RunHeadlessFrame();
    }
    // The button stays down until Release, so Frames(4) between the two holds the finger for those
    // frames as well as the one run here.
    void Press()
    {
        engine::Input::SetMouseButtonLevel(0, true);
        m_World->RunHeadlessFrame();
    }
    void Release()
    {
        engine::Input::SetMouseButtonLevel(0, false);
        m_World->RunHeadlessFrame();
    }

    Kestrova::Controller::PlayerController& Controller()
    {
        auto* c = m_World->FindObjectOfType<Kestrova::Controller::PlayerController>();
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros work only in functions
        // that return void. The scene must be loaded before this is called.
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Kestrova::Controller::PlayerControllerProbe Probe() { return {Controller()}; }
    engine::SceneObject& Character() { return Controller().GetSceneObject(); }
    // Needs a loaded stage. The reference belongs to that stage, so fetch it again after another
    // load.
    const std::vector<engine::Ref<engine::SceneObject>>& Path()
    {
        return Kestrova::Manager::EnvironmentManager::Instance()->CurrentStage()->m_TrampolinePath;
    }
    Kestrova::Model::Player& Profile() { return *Kestrova::Manager::PlayerDataManager::Instance()->Player(); }

    // Members are destroyed in reverse order, so the folder declared first outlives the session
    // and the world that use it.
    TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
    std::shared_ptr<engine::ScriptedHaptics> m_Haptics;
    std::unique_ptr<engine::World> m_World;
};

}  // namespace springline_test
