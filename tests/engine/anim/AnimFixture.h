#pragma once
// A world with the animation types registered over the test content folder, and a rigged
// "Hero" (Hips / Spine / Arm) for animator cases. Cases record the engine's error lines
// with support/LogRecorder.h.

#include "engine/anim/Anim.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/RigDescription.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace springline_test {

// Degrees between two rotations.
inline float AngleBetween(const engine::Quat& a, const engine::Quat& b)
{
    float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2.0f * std::acos(d) * engine::RAD2DEG;
}

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::InitCore(std::filesystem::path(SPRINGLINE_SOURCE_DIR) / "tests/engine/anim/content");
        engine::RegisterAnimTypes();
    }

    // Hero / Hips / Spine / Arm with an animator on Hero using the given rig.
    engine::Animator* MakeHero(const std::string& rigPath = "Rigs/Hero")
    {
        hero = world.CreateObject("Hero");
        hips = world.CreateObject("Hips", hero);
        spine = world.CreateObject("Spine", hips);
        arm = world.CreateObject("Arm", spine);
        auto* a = hero->AddComponent<engine::Animator>();
        a->SetRig(engine::Resources::Load<engine::RigDescription>(rigPath));
        return a;
    }

    void RunFor(float seconds)
    {
        int frames = static_cast<int>(std::ceil(seconds * 60.0f - 1e-4f));
        for (int i = 0; i < frames; ++i) world.RunHeadlessFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.RunHeadlessFrame();
    }

    engine::World world;
    engine::SceneObject* hero = nullptr;
    engine::SceneObject* hips = nullptr;
    engine::SceneObject* spine = nullptr;
    engine::SceneObject* arm = nullptr;
};

}  // namespace springline_test
