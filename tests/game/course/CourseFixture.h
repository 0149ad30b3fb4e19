#pragma once
// A world with the game's types and real content but no scene: a test instantiates the
// course template it needs, stands a "Player"-tagged object in for the character, sets the
// level flags by hand and plays frames.

#include "support/GameSession.h"
#include "support/TempFolder.h"
#include "support/LogRecorder.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "util/AppUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace course_test {

using Kestrova::Util::AppUtil;

class CourseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        m_World = std::make_unique<engine::World>();
    }
    void TearDown() override
    {
        m_World.reset();
        m_Session.End();
    }

    engine::SceneObject* Make(const std::string& templatePath, const engine::Vec3& at = engine::Vec3(0.0f))
    {
        auto tpl = engine::Resources::Load<engine::ObjectTemplate>(templatePath);
        EXPECT_NE(tpl, nullptr) << templatePath;
        if (!tpl) return nullptr;
        engine::SceneObject* o = m_World->Instantiate(tpl);
        o->GetTransform().SetPosition(at);
        return o;
    }
    // An object tagged "Player" with a solid box, as the course's components meet the character.
    engine::SceneObject* Player(const engine::Vec3& at = engine::Vec3(0.0f))
    {
        engine::SceneObject* p = m_World->CreateObject("Player");
        p->SetTag("Player");
        p->GetTransform().SetPosition(at);
        m_PlayerBox = p->AddComponent<engine::BoxCollider>();
        return p;
    }
    engine::Collider& PlayerCollider() { return *m_PlayerBox; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_World->RunHeadlessFrame();
    }

    springline_test::TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    std::unique_ptr<engine::World> m_World;
    engine::BoxCollider* m_PlayerBox = nullptr;
};

}  // namespace course_test
