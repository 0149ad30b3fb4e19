// Particle emission and life: bursts, rate, cap, stop and clear, shapes, gravity,
// simulation space, repeatability and bad values.

#include "AnimFixture.h"

#include "engine/core/Random.h"

#include <functional>
#include <memory>

using namespace engine;
using testing_support::LogRecorder;
using springline_test::AnimTest;

namespace {

// Runs emitters in a small test world and checks how many particles they hold and where, how fast
// and in what colour those particles are. Each emitter comes from MakeEmitter, except the one
// loaded from a scene. Time then passes either through world frames (Frames, RunFor) or through
// direct Emit and Simulate calls, which keep the world's own stepping out of the result. The
// random generator is shared by the whole process, so tests that compare runs seed it first. Tests
// that loop over cases destroy each emitter and run a frame before making the next.
class ParticleTest : public AnimTest {
protected:
    // A one-shot emitter with no rate; configure sets fields before its creation hooks run.
    ParticleSystem* MakeEmitter(const std::function<void(ParticleSystem&)>& configure = {})
    {
        SceneObject* o = world.CreateObject("Emitter");
        // Built detached, because a burst on awake and the checks on field values happen as the
        // component is attached; fields set after that would come too late.
        auto ps = std::make_unique<ParticleSystem>();
        ps->loop = false;
        ps->duration = 1.0f;
        ps->rateOverTime = 0;
        // Far longer than the one-second duration, so in tests that keep it no particle expires
        // and the count equals everything emitted.
        ps->startLifetime = 10;
        if (configure) configure(*ps);
        // The object takes ownership here. The returned pointer is only borrowed and goes stale
        // once the object is destroyed.
        return static_cast<ParticleSystem*>(o->AttachComponent(std::move(ps)));
    }
};

struct BurstCase {
    int burst;
    float lifetime;
    int maxParticles;
    // The smaller of burst and maxParticles: a burst of 50 under a cap of 20 leaves 20.
    size_t alive;
};

TEST_F(ParticleTest, BurstSpawnsItsCountAndTheyExpireAfterTheirLifetime)
{
    const BurstCase cases[] = {{1, 0.25f, 1000, 1}, {10, 0.5f, 1000, 10}, {50, 0.5f, 20, 20}, {0, 0.5f, 1000, 0}};
    for (auto& c : cases) {
        ParticleSystem* ps = MakeEmitter([&](ParticleSystem& p) {
            p.burstCount = c.burst;
            p.startLifetime = c.lifetime;
            p.maxParticles = c.maxParticles;
        });
        EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
        Frames(1);
        EXPECT_EQ(ps->ParticleCount(), c.alive) << "burst " << c.burst;
        // For a lifetime of 0.25 s, or 15 frames, this runs 13 more frames, so the burst is still
        // just short of its end. The three frames after that carry it to 16, just past.
        RunFor(c.lifetime - 2.0f / 60);
        EXPECT_EQ(ps->ParticleCount(), c.alive) << "still alive just before their lifetime, burst " << c.burst;
        RunFor(3.0f / 60);
        EXPECT_EQ(ps->ParticleCount(), 0u) << "gone after their lifetime, burst " << c.burst;
        // The particles are gone well before the one-second cycle ends, and IsPlaying stays true
        // until both are over, so the rest of the cycle has to run out first.
        RunFor(1.0f);
        EXPECT_FALSE(ps->IsPlaying()) << "a one-shot stops once its cycle is over and its particles are gone";
        EXPECT_FALSE(ps->IsAlive());
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
    }
}

TEST_F(ParticleTest, RateOverTimeEmitsThatManyASecond)
{
    // With a ten-second lifetime nothing dies, so the count is the total emitted: 0.5 s gives 15,
    // 1 s gives 30, and 1.5 s still gives 30 because duration is 1. The tolerance of one allows
    // for a particle falling on either side of a frame boundary.
    ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) { p.rateOverTime = 30; });
    RunFor(0.5f);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 15.0, 1.0);
    RunFor(0.5f);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0);
    RunFor(0.5f);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0) << "a one-shot emits for its duration only";
}

TEST_F(ParticleTest, LoopingBurstsAgainEachCycleAndTheCapHolds)
{
    // Bursts fall at about 0, 0.5 and 1 s, and the counts are read shortly after each: 5, then 10,
    // then 15 cut to the cap of 12. No particle expires in that time, so only the cap can hold the
    // number down.
    ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) {
        p.loop = true;
        p.duration = 0.5f;
        p.burstCount = 5;
        p.maxParticles = 12;
    });
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 5u);
    RunFor(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 10u);
    RunFor(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 12u) << "the third burst fills only up to maxParticles";
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleTest, StopLetsTheLiveParticlesLiveOutAndClearRemovesThem)
{
    ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) {
        p.loop = true;
        p.rateOverTime = 60;
        p.startLifetime = 1;
    });
    RunFor(0.5f);
    // About 30 are expected from half a second at 60 a second; the bound of 20 only makes sure the
    // later comparisons have something to count.
    size_t live = ps->ParticleCount();
    ASSERT_GT(live, 20u);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    // The oldest particle is about 0.5 s old at the stop and 0.75 s after this, still inside its
    // one-second life, so any change in the count would be a fault of Stop.
    RunFor(0.25f);
    EXPECT_EQ(ps->ParticleCount(), live) << "no new ones, none killed early";
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_GT(ps->Particles().front().age, 0.5f) << "they go on ageing";
    // Now 1.25 s after the stop, so even a particle born in the last emitting frame has outlived
    // its second.
    RunFor(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 0u);

    ps->Play();
    RunFor(0.5f);
    ASSERT_GT(ps->ParticleCount(), 0u);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_TRUE(ps->IsPlaying()) << "clearing does not stop the emitter";
}

TEST_F(ParticleTest, DeactivatingStopsAndClearsAndReactivatingPlaysAgain)
{
    // The particles live ten seconds, so a count of zero after one frame can only come from the
    // deactivation.
    ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) { p.burstCount = 8; });
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 8u);
    ps->GetSceneObject().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
    ps->GetSceneObject().SetActive(true);
    Frames(1);
    // Exactly 8 means a fresh burst with none of the old particles brought back.
    EXPECT_EQ(ps->ParticleCount(), 8u);
}

struct ShapeCase {
    const char* name;
    EParticleShape shape;
    float angle;
    float radius;
    // Called on each particle right after Emit, before any simulation, so it sees the untouched
    // starting position and velocity.
    std::function<void(const Particle&)> check;
};

TEST_F(ParticleTest, ParticlesStartOnTheirShapeMovingOutwards)
{
    const ShapeCase cases[] = {
        {"PointCone", EParticleShape::CONE, 25, 0,
         [](const Particle& p) {
             EXPECT_EQ(p.position, Vec3(0.0f));
             // The cone opens along +z, so the z of the unit velocity is the cosine of its angle
             // from the axis. The small excess in the limit absorbs rounding in acos.
             float angle = std::acos(glm::normalize(p.velocity).z) * RAD2DEG;
             EXPECT_LE(angle, 25.001f);
             EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
         }},
        {"StraightDisc", EParticleShape::CONE, 0, 2,
         [](const Particle& p) {
             EXPECT_EQ(p.position.z, 0.0f);
             EXPECT_LE(glm::length(p.position), 2.0001f);
             EXPECT_NEAR(glm::normalize(p.velocity).z, 1.0f, 1e-5f);
         }},
        {"Ball", EParticleShape::SPHERE, 0, 1,
         [](const Particle& p) {
             EXPECT_LE(glm::length(p.position), 1.0001f);
             // Close to the centre the outward direction is ill-defined and normalising would blow
             // up rounding errors, so those particles are left out.
             if (glm::length(p.position) > 1e-3f) {
                 EXPECT_NEAR(glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)), 1.0f, 1e-4f);
             }
         }},
    };
    Random::Seed(7);
    for (auto& c : cases) {
        ParticleSystem* ps = MakeEmitter([&](ParticleSystem& p) {
            // Keeps the emitter idle, so the 300 from Emit are the only particles.
            p.playOnAwake = false;
            p.shape = c.shape;
            p.shapeAngle = c.angle;
            p.shapeRadius = c.radius;
            p.startSpeed = 2;
        });
        ps->Emit(300);
        ASSERT_EQ(ps->ParticleCount(), 300u);
        // Spread over start positions and directions together: none of the shapes starts
        // every particle the same way.
        Vec3 lo(1e9f), hi(-1e9f);
        // The bounds start inside out, so the first particle sets both of them. Adding velocity to
        // position lets one box show either kind of spread: the point cone varies only in
        // direction, the straight disc only in position.
        for (auto& p : ps->Particles()) {
            c.check(p);
            lo = glm::min(lo, p.position + p.velocity);
            hi = glm::max(hi, p.position + p.velocity);
        }
        EXPECT_GT(glm::length(hi - lo), 0.5f) << c.name << ": the particles should not all be the same";
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
    }
}

TEST_F(ParticleTest, GravityPullsDownInTheWorldWhateverTheSpace)
{
    for (ESimulationSpace space : {ESimulationSpace::WORLD, ESimulationSpace::LOCAL}) {
        ParticleSystem* ps = MakeEmitter([&](ParticleSystem& p) {
            p.playOnAwake = false;
            p.startSpeed = 0;
            p.gravityModifier = 2;
            p.simulationSpace = space;
        });
        // Upside down: local down is world up.
        ps->GetTransform().SetLocalRotation(QuatFromEuler({0, 0, 180}));
        ps->Emit(1);
        // Measured rather than assumed to be the origin, since shapeRadius keeps its default here
        // and may offset the particle.
        Vec3 start = ps->WorldPosition(ps->Particles()[0]);
        for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
        const Particle& p = ps->Particles()[0];
        // Local particles store velocity in the emitter's frame. Under the half turn a world fall
        // of -19.62 is held as +19.62 in y, so it must be turned back before comparing.
        Vec3 worldVelocity = space == ESimulationSpace::WORLD ? p.velocity : ps->GetTransform().TransformDirection(p.velocity);
        EXPECT_NEAR(worldVelocity.y, -19.62f, 1e-3f);
        // Twice 9.81 over one second falls 9.81. Sixty discrete steps miss that by about 0.16,
        // half a step at the final speed, which the 0.2 allows for.
        EXPECT_NEAR(ps->WorldPosition(p).y - start.y, -9.81f, 0.2f) << "about g t² / 2";
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
    }
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheObjectWorldOnesStayBehind)
{
    for (ESimulationSpace space : {ESimulationSpace::LOCAL, ESimulationSpace::WORLD}) {
        ParticleSystem* ps = MakeEmitter([&](ParticleSystem& p) {
            p.playOnAwake = false;
            p.startSpeed = 0;
            // No radius and no speed put the particle exactly on the emitter, so positions can be
            // compared without a tolerance.
            p.shapeRadius = 0;
            p.simulationSpace = space;
        });
        ps->GetTransform().SetLocalPosition({1, 2, 3});
        ps->Emit(1);
        EXPECT_EQ(ps->WorldPosition(ps->Particles()[0]), Vec3(1, 2, 3));
        // No Simulate follows, so the new position must come from reading through the current
        // transform and not from a step.
        ps->GetTransform().SetLocalPosition({11, 2, 3});
        Vec3 expected = space == ESimulationSpace::LOCAL ? Vec3(11, 2, 3) : Vec3(1, 2, 3);
        EXPECT_EQ(ps->WorldPosition(ps->Particles()[0]), expected);
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
    }
}

TEST_F(ParticleTest, ASeededRunRepeats)
{
    auto run = [&] {
        // Seeded inside the lambda, so both runs draw the same numbers from the start.
        Random::Seed(1234);
        ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) {
            p.playOnAwake = false;
            p.shape = EParticleShape::SPHERE;
        });
        ps->Emit(20);
        for (int i = 0; i < 10; ++i) ps->Simulate(1.0f / 60);
        std::vector<Vec3> positions;
        for (auto& p : ps->Particles()) positions.push_back(p.position);
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
        return positions;
    };
    // Vector equality is exact and ordered: the same particles, in the same order, with identical
    // coordinates.
    EXPECT_EQ(run(), run());
}

// Motion and colour are filled in when the particles are read: a system read only now and
// then must hold exactly what one read every frame holds, whatever the frame times, a turning
// object under local gravity, particles born and dying between reads, particles dying out of
// the order they were born in, and more frames between two reads than the system keeps steps for.
TEST_F(ParticleTest, ParticlesReadNowAndThenHoldWhatParticlesReadEveryFrameHold)
{
    struct Case {
        const char* name;
        ESimulationSpace space;
        int readEvery;  // frames between reads; 0: only at the end
    };
    const Case cases[] = {{"local, read every 7 frames", ESimulationSpace::LOCAL, 7},
                          {"local, read once", ESimulationSpace::LOCAL, 0},
                          {"world, read every 3 frames", ESimulationSpace::WORLD, 3}};
    // Longer than the step history by 140 frames, so the run read only at the end must survive the
    // history filling up.
    const int frames = static_cast<int>(ParticleSystem::MAX_KEPT_STEPS) + 140;
    auto run = [&](const Case& c, int readEvery) {
        Random::Seed(99);
        ParticleSystem* ps = MakeEmitter([&](ParticleSystem& p) {
            p.loop = true;
            p.rateOverTime = 40;
            p.burstCount = 5;
            p.startLifetime = 1.5f;
            p.gravityModifier = 0.7f;
            p.startColor = {1, 0.5f, 0, 1};
            p.endColor = {0, 0, 1, 0};
            p.simulationSpace = c.space;
        });
        std::vector<Particle> seen;
        for (int i = 0; i < frames; ++i) {
            // Three degrees more each frame, so gravity points a different way in local space at
            // every step. Late catching up with only the current rotation would give other
            // velocities.
            ps->GetTransform().SetLocalRotation(QuatFromEuler({0, 0, 3.0f * static_cast<float>(i)}));
            if (i == 200) ps->endColor = {0, 1, 0, 0.5f};
            // A particle born just before this has up to 1.5 s to live, one born now only 0.4 s,
            // so removal cannot simply take the oldest first.
            if (i == 120) ps->startLifetime = 0.4f;  // the young now die before the old
            if (i == 260) ps->startLifetime = 1.5f;
            // Every fifth step is twice as long, so a catch-up that assumed equal steps would
            // drift.
            ps->Simulate(i % 5 == 0 ? 1.0f / 30 : 1.0f / 60);
            // Reading is what matters here, as it makes the system bring its particles up to date;
            // the copy is overwritten by the final read.
            if (readEvery > 0 && i % readEvery == 0) seen = ps->Particles();
        }
        seen = ps->Particles();
        world.Destroy(&ps->GetSceneObject());
        Frames(1);
        return seen;
    };
    for (const Case& c : cases) {
        const std::vector<Particle> every = run(c, 1), lazy = run(c, c.readEvery);
        ASSERT_EQ(every.size(), lazy.size()) << c.name;
        // Two empty lists would agree and prove nothing.
        ASSERT_FALSE(every.empty()) << c.name;
        for (size_t i = 0; i < every.size(); ++i) {
            // Exact comparison on purpose: catching up late must give the very same floats, not
            // merely close ones.
            EXPECT_EQ(every[i].position, lazy[i].position) << c.name << ", particle " << i;
            EXPECT_EQ(every[i].velocity, lazy[i].velocity) << c.name << ", particle " << i;
            EXPECT_EQ(every[i].color, lazy[i].color) << c.name << ", particle " << i;
            EXPECT_EQ(every[i].age, lazy[i].age) << c.name << ", particle " << i;
        }
    }
}

TEST_F(ParticleTest, AbsurdValuesAreReportedAndReplacedBySafeOnes)
{
    // Must exist before the emitter, because the errors are raised while it is being attached.
    LogRecorder log;
    ParticleSystem* ps = MakeEmitter([](ParticleSystem& p) {
        p.duration = -1;
        p.maxParticles = 50'000'000;
        // NaN fails every ordered comparison, so a test such as "less than zero" would not catch
        // it.
        p.startLifetime = std::nanf("");
        p.burstCount = 3;
    });
    EXPECT_TRUE(log.HasError({"Emitter", "duration"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"Emitter", "maxParticles"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"Emitter", "startLifetime"})) << log.AllErrors();
    EXPECT_EQ(ps->duration, 5.0f);
    EXPECT_EQ(ps->maxParticles, 1000);
    EXPECT_EQ(ps->startLifetime, 5.0f);
    // The replaced values must leave a working emitter: the valid burst of 3 still comes out.
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 3u);
}

TEST_F(ParticleTest, SceneEmitterReadsItsFieldsAndFadesItsParticles)
{
    LogRecorder log;
    ASSERT_TRUE(world.LoadSceneNow("Effects"));
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
    auto* ps = world.Find("Confetti")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->shape, EParticleShape::SPHERE);
    EXPECT_EQ(ps->simulationSpace, ESimulationSpace::WORLD);
    EXPECT_EQ(ps->maxParticles, 64);
    EXPECT_EQ(ps->gravityModifier, 1.0f);

    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 40u);
    EXPECT_EQ(ps->Particles()[0].size, 0.2f);
    EXPECT_EQ(ps->Particles()[0].color, (Color{1, 0, 0, 1}));
    Frames(15);  // a quarter second of a half-second life
    // Alpha falls from 1 to 0 over 0.5 s, so 0.25 s gives 0.5. One extra frame of age would shift
    // it by 0.033, far beyond the tolerance, so a particle must still have age 0 at the end of the
    // frame that emits it.
    EXPECT_NEAR(ps->Particles()[0].color.a, 0.5f, 1e-3f);
    EXPECT_EQ(ps->Particles()[0].color.r, 1.0f);
    RunFor(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

}  // namespace
