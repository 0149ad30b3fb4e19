// A player who loses: the noisy bot fails levels, the character goes limp and flies on, and
// the main scene is loaded again for the retry while the ragdoll is still moving. Every
// step of the reloaded scene must find the physics clean of the old scene's bodies.

#include "Bot.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "support/GameSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(LosingPlayer, TheSceneReloadedAfterARagdollFailureStepsOnCleanPhysics)
{
    springline_test::TempFolder data;
    testing_support::GameSession session;
    session.Begin(data.Path());
    // This seed's first two plays are lost with the character thrown fast; the third play
    // starts while the second one's ragdoll was still in flight.
    engine::Random::Seed(4);
    int lost = 0, loads = 0;
    {
        engine::World world;
        auto counter = world.SceneLoaded().Subscribe([&](const std::string&) { ++loads; });
        app::Bot bot(app::EBotStyle::BAD, 4);
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        for (int frame = 0; frame < 60 * 240 && bot.CompletedLevels() < 4; ++frame) {
            bot.BeforeFrame(world);
            world.RunFrame(1.0 / 60.0);
            engine::Platform::Publisher().Tick(1.0 / 60.0);
            bot.AfterFrame(world);
            ASSERT_EQ(world.EnsureSystem<engine::PhysicsWorld>().StaleContactCount(), 0) << "frame " << frame;
        }
        for (const auto& level : bot.Levels()) lost += !level.won;
        EXPECT_GE(bot.CompletedLevels(), 4);
    }
    session.End();
    EXPECT_GE(lost, 2);
    EXPECT_GE(loads, 4);
}

}  // namespace
