#pragma once
// A world with the animation types registered over the test content folder, an engine
// error recorder, and a rigged "Hero" (Hips / Spine / Arm) for animator cases.

#include "engine/anim/Anim.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/RigDescription.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace springline_test {

class AnimErrors {
public:
    AnimErrors()
    {
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            if (level == engine::ELogLevel::ENGINE_ERROR) m_Lines.emplace_back(line);
        });
    }
    ~AnimErrors()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    AnimErrors(const AnimErrors&) = delete;
    AnimErrors& operator=(const AnimErrors&) = delete;
    const std::vector<std::string>& Lines() const { return m_Lines; }
    std::string All() const
    {
        std::string s;
        for (auto& l : m_Lines) s += l + "\n";
        return s;
    }
    // Lines holding every piece.
    size_t Count(std::initializer_list<std::string> pieces) const
    {
        size_t n = 0;
        for (auto& l : m_Lines) {
            bool all = true;
            for (auto& p : pieces) all = all && l.find(p) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    bool Has(std::initializer_list<std::string> pieces) const { return Count(pieces) > 0; }

private:
    int m_Id = 0;
    std::vector<std::string> m_Lines;
};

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
