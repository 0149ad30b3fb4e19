// Every stage of every stage list can be flown: an unrotated character, released on the
// start platform and never held, is thrown by each trampoline onto the next point of the
// path, and so meets the trampolines in path order until it enters the goal's trigger.
// This is what makes the jump formulas land; a stage that fails here has a point out of
// reach or a gimmick that throws the character off the course.

#include "GameTypes.h"
#include "controller/Level.h"
#include "controller/PendulumController.h"
#include "controller/PlayerController.h"
#include "controller/TrampolineController.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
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
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrova::Controller::PendulumController;
using Kestrova::Controller::PlayerController;
using Kestrova::Controller::TrampolineController;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::EnvironmentManager;

enum class EList { SELECTION, FULL, CONTROL };

const char* ListName(EList l)
{
    switch (l) {
    case EList::SELECTION: return "levelListABSelection";
    case EList::FULL: return "levelListABFull";
    case EList::CONTROL: return "levelListControl";
    }
    return "?";
}

// What the character meets, in order, with the path point each contact belongs to.
class Recorder : public engine::Component {
public:
    struct Contact {
        std::string tag;
        int pathIndex;
        engine::Vec3 at;
        bool trigger;
        engine::SceneObject* object;
    };
    std::vector<Contact> contacts;
    void OnCollisionEnter(const engine::Collision& c) override { Record(*c.gameObject, false); }
    void OnTriggerEnter(engine::Collider& c) override { Record(c.GetSceneObject(), true); }

private:
    void Record(engine::SceneObject& other, bool trigger)
    {
        int index = -1;
        const auto& path = EnvironmentManager::Instance()->CurrentStage()->m_TrampolinePath;
        for (engine::SceneObject* o = &other; o && index < 0; o = o->Parent())
            for (size_t i = 0; i < path.size(); ++i)
                if (path[i].Get() == o) index = static_cast<int>(i);
        contacts.push_back({other.Tag(), index, GetTransform().Position(), trigger, &other});
    }
};

bool IsTrampolinePoint(engine::SceneObject& point)
{
    bool found = false;
    point.ForEachInHierarchy([&](engine::SceneObject& o) { found = found || o.CompareTag("Trampoline"); });
    return found;
}

class StageFlight : public ::testing::TestWithParam<EList> {
protected:
    void SetUp() override
    {
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
        engine::Audio::UseBackend("null");
        engine::Platform::SetPublisher(std::make_shared<engine::ScriptedPublisherService>());
        engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());
    }
    void TearDown() override
    {
        engine::Platform::Reset();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
    }

    void SetSwitches(EList list)
    {
        AbTestManager::Initialize();
        AbTestManager::EnableNewGimmicksInLevel_AB = list == EList::FULL;
        AbTestManager::EnableNewGimmicksInLevelSelection_AB = list == EList::SELECTION;
    }

    // Flies one level; returns an empty string when it went as it should, else what happened.
    std::string Fly(EList list, int level)
    {
        springline_test::TempFolder data;
        engine::PrefsStore store(data / "prefs.sqlite");
        EncryptedPrefs::UseStore(&store);
        EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, level);
        Kestrova::Util::AppUtil::ResetAll();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Random::Seed(static_cast<uint64_t>(level));
        SetSwitches(list);

        std::string result;
        {
            engine::World world;
            if (!world.LoadSceneNow("MainScene")) return "MainScene does not load";
            world.RunHeadlessFrame();
            auto* controller = world.FindObjectOfType<PlayerController>();
            auto* env = EnvironmentManager::Instance();
            if (!controller || !env || !env->CurrentStage()) return "no character or no stage";
            auto* body = controller->GetSceneObject().GetComponent<engine::RigidBody>();
            body->SetConstraints(body->Constraints() | engine::FREEZE_ROTATION_X);
            // The formulas are what is flown here: sliding trampolines are held in the middle
            // and pendulums taken away, since meeting them at the right time is the player's
            // (and the bot's) part.
            for (auto* t : world.FindObjectsOfType<TrampolineController>()) {
                if (!t->HorizontalMovable) continue;
                t->HorizontalMovable = false;
                engine::Vec3 at = t->GetTransform().Position();
                t->GetTransform().SetPosition({0.0f, at.y, at.z});
            }
            for (auto* p : world.FindObjectsOfType<PendulumController>()) p->GetSceneObject().SetActive(false);
            auto* recorder = controller->GetSceneObject().AddComponent<Recorder>();
            const auto& path = env->CurrentStage()->m_TrampolinePath;
            std::string stageName = env->CurrentStage()->GetSceneObject().Name();

            bool goal = false;
            auto sub = PlayerController::EventOnLanding.Subscribe([&](ELandingType) { goal = true; });
            engine::Input::SetMouseButtonLevel(0, true);
            world.RunHeadlessFrame();
            engine::Input::SetMouseButtonLevel(0, false);
            world.RunHeadlessFrame();
            for (int f = 0; f < 60 * 40 && !goal && controller->isAlive; ++f) world.RunHeadlessFrame();

            std::vector<int> expected, got;
            for (size_t i = 0; i + 1 < path.size(); ++i)
                if (path[i] && IsTrampolinePoint(*path[i])) expected.push_back(static_cast<int>(i));
            std::string trace;
            for (auto& c : recorder->contacts) {
                // The character only bounces off a bed it collides with; inside a pipe it is
                // a trigger and passes through beds.
                if (c.tag == "Trampoline" && !c.trigger) got.push_back(c.pathIndex);
                if (c.tag != "Untagged" && c.tag != "StartPosition" && !(c.tag == "Trampoline" && c.trigger))
                    trace += fmt::format(" {}#{}@({:.1f},{:.1f})", c.tag, c.pathIndex, c.at.z, c.at.y);
            }
            // Every gimmick of the course is met on the way: none is left out of the flight.
            std::string missed;
            env->CurrentStage()->GetSceneObject().ForEachInHierarchy([&](engine::SceneObject& o) {
                static const std::vector<std::string> gimmicks = {"FanAir", "PipeEnter", "PipeExit",
                                                                  "TunnelTrampoline", "DivingPoint"};
                if (std::find(gimmicks.begin(), gimmicks.end(), o.Tag()) == gimmicks.end()) return;
                bool met = false;
                for (auto& c : recorder->contacts) met = met || c.object == &o;
                if (!met) missed += " " + o.Tag();
            });
            engine::Vec3 end = controller->GetTransform().Position();
            // A course designer can watch every flight: SPRINGLINE_FLIGHT_TRACE=1.
            if (std::getenv("SPRINGLINE_FLIGHT_TRACE"))
                std::printf("%s level %d:%s\n", stageName.c_str(), level, trace.c_str());
            if (!missed.empty()) result = stageName + ": never met" + missed + "; met:" + trace;
            if (!goal || got != expected || !controller->isAlive)
                result = fmt::format("{} (level {}): {}{}; end at z {:.1f} y {:.1f}; met:{}", stageName, level,
                                     goal ? "reached the goal" : "did not reach the goal",
                                     controller->isAlive ? "" : ", went limp", end.z, end.y, trace);
        }
        EncryptedPrefs::UseStore(nullptr);
        return result;
    }
};

TEST_P(StageFlight, EveryStageOfTheListIsFlownInPathOrder)
{
    EList list = GetParam();
    testing_support::LogRecorder log;
    SetSwitches(list);
    size_t count = 0;
    bool loaded = false;
    {
        springline_test::TempFolder data;
        engine::PrefsStore store(data / "prefs.sqlite");
        EncryptedPrefs::UseStore(&store);
        {
            engine::World world;
            loaded = world.LoadSceneNow("MainScene");
            auto* env = loaded ? world.FindObjectOfType<EnvironmentManager>() : nullptr;
            count = env ? env->ChosenList().size() : 0;
        }
        EncryptedPrefs::UseStore(nullptr);
    }
    ASSERT_TRUE(loaded);
    ASSERT_GE(count, list == EList::SELECTION ? 20u : 10u) << ListName(list);
    for (size_t i = 0; i < count; ++i) {
        std::string failure = Fly(list, static_cast<int>(i) + 1);
        EXPECT_TRUE(failure.empty()) << ListName(list) << " entry " << i + 1 << ": " << failure;
    }
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

INSTANTIATE_TEST_SUITE_P(Lists, StageFlight, ::testing::Values(EList::SELECTION, EList::FULL, EList::CONTROL),
                         [](const auto& info) { return std::string(ListName(info.param)); });

}  // namespace
