// The trampolines' slide, ring and bed, and the goal's confetti cascade, on the real templates.

#include "CourseFixture.h"

#include "controller/GoalController.h"
#include "controller/TrampolineController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/visual/SpriteRenderer.h"

#include <array>
#include <vector>

using namespace course_test;
using Kestrova::Controller::GoalController;
using Kestrova::Controller::TrampolineController;

namespace {

// Start state of one slide and what two successive Slide() calls must leave behind. The direction
// is checked after both the first and the second position only through its effect: left1 decides
// which way x2 lies from x1.
struct SlideCase {
    const char* name;
    float x;
    bool left;
    float x1;       // after one step
    bool left1;
    float x2;       // after a second step
};

// From 3.58 heading right, the first step reaches 3.63 and only then flips the direction, so the
// second returns to 3.58. The turn follows the move, which lets the position pass the bound by
// part of a step. From 5.0 heading left, the position is outside the range but the direction stays
// left through 4.95 to 4.90.
const SlideCase SLIDES[] = {
    {"turns at the right bound", 3.58f, false, 3.63f, true, 3.58f},
    {"turns at the left bound", -3.58f, true, -3.63f, false, -3.58f},
    {"inside the range", 0.0f, false, 0.05f, false, 0.10f},
    {"placed outside walks back", 5.0f, true, 4.95f, true, 4.90f},
};

class Slide : public CourseFixture, public ::testing::WithParamInterface<SlideCase> {};

// Calls Slide() directly and runs no frames, so exactly two steps separate the start position from
// the last check.
TEST_P(Slide, StepsFivePerHundredAFrameAndTurnsAtTheBounds)
{
    const SlideCase& c = GetParam();
    engine::SceneObject* t = Make("Prefabs/Course/TrampolineMovable", {c.x, 2.0f, 10.0f});
    auto* tc = t->GetComponent<TrampolineController>();
    ASSERT_NE(tc, nullptr);
    EXPECT_TRUE(tc->HorizontalMovable);
    // Replaces whatever direction the template starts with, since the expected positions depend on
    // it.
    tc->isMovingToLeft = c.left;
    tc->Slide();
    EXPECT_NEAR(t->GetTransform().Position().x, c.x1, 1e-4f);
    EXPECT_EQ(tc->isMovingToLeft, c.left1);
    tc->Slide();
    EXPECT_NEAR(t->GetTransform().Position().x, c.x2, 1e-4f);
    EXPECT_FLOAT_EQ(t->GetTransform().Position().y, 2.0f);
    EXPECT_FLOAT_EQ(t->GetTransform().Position().z, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Bounds, Slide, ::testing::ValuesIn(SLIDES),
                         [](const auto& info) { return std::to_string(info.index); });

// The effect field stands for two results at once: the ring becomes active and HorizontalMovable
// is cleared. Neither may happen without the other.
struct ContactCase {
    const char* name;
    bool playing;
    bool gameOver;
    const char* tag;
    bool effect;
};

// Each of the last three rows breaks just one condition of the first: playing, not game over, or
// the Player tag. A check dropped from the contact handler therefore fails in its own row.
const ContactCase CONTACTS[] = {
    {"in play", true, false, "Player", true},
    {"before play", false, false, "Player", false},
    {"after the level is lost", true, true, "Player", false},
    {"anything else", true, false, "Untagged", false},
};

class Contact : public CourseFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Contact, PlaysTheRingAndStopsTheSlideOnlyForTheCharacterInPlay)
{
    const ContactCase& c = GetParam();
    engine::SceneObject* t = Make("Prefabs/Course/TrampolineMovable", {0.0f, 0.0f, 10.0f});
    auto* tc = t->GetComponent<TrampolineController>();
    Frames(1);
    AppUtil::IS_PLAYING = c.playing;
    AppUtil::IS_GAMEOVER = c.gameOver;
    engine::SceneObject* player = Player();
    player->SetTag(c.tag);
    tc->OnTriggerEnter(PlayerCollider());
    engine::SceneObject* ring = tc->CircleEffect.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->ActiveSelf(), c.effect) << c.name;
    EXPECT_EQ(tc->HorizontalMovable, !c.effect) << c.name;

    // Whether it stopped for good or still slides (not while the level is lost).
    const float x = t->GetTransform().Position().x;
    // At 0.05 a frame, ten frames give 0.5 for a trampoline that still slides. Starting near zero,
    // it stays far from the turning bounds, so the distance is not shortened by a turn.
    Frames(10);
    const float moved = t->GetTransform().Position().x - x;
    // With the level lost the contact is ignored and HorizontalMovable stays true, yet the
    // trampoline stands still, so game over needs its own term here. The row before play does
    // move: a false IS_PLAYING does not hold the slide.
    if (c.effect || c.gameOver) {
        EXPECT_FLOAT_EQ(moved, 0.0f) << c.name;
    } else {
        EXPECT_NEAR(moved, 0.5f, 1e-3f) << c.name;
    }
    // A later contact (a miss ends the level) never starts it again.
    AppUtil::IS_PLAYING = true;
    // Flags and tag now meet every condition, so this contact counts in all rows, including those
    // whose first contact was ignored.
    AppUtil::IS_GAMEOVER = false;
    player->SetTag("Player");
    tc->OnTriggerEnter(PlayerCollider());
    AppUtil::IS_GAMEOVER = true;
    Frames(5);
    EXPECT_FALSE(tc->HorizontalMovable);
}

INSTANTIATE_TEST_SUITE_P(Flags, Contact, ::testing::ValuesIn(CONTACTS),
                         [](const auto& info) { return std::to_string(info.index); });

// The second contact lands while the first effect is still running, which checks that a replay
// resets the ring and does not continue from its current scale and alpha.
TEST_F(CourseFixture, TwoQuickContactsReplayTheRingFromHalfScaleAndPunchTheBedBackToRest)
{
    engine::SceneObject* t = Make("Prefabs/Course/Trampoline", {0.0f, 0.0f, 10.0f});
    auto* tc = t->GetComponentInChildren<TrampolineController>();
    ASSERT_NE(tc, nullptr);
    EXPECT_FALSE(tc->HorizontalMovable);
    engine::SceneObject* ring = tc->CircleEffect.Get();
    engine::SceneObject* bed = tc->TrampolineFloor.Get();
    ASSERT_TRUE(ring && bed);
    auto* sprite = ring->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // Read before any contact, so the final comparison is with the template's own scale. A second
    // punch that took a half-punched scale as its rest would leave the bed deformed.
    const engine::Vec3 bedRest = bed->GetTransform().LocalScale();
    Frames(1);
    AppUtil::IS_PLAYING = true;
    Player();
    for (int contact = 0; contact < 2; ++contact) {
        tc->OnTriggerEnter(PlayerCollider());
        EXPECT_EQ(ring->GetTransform().LocalScale(), engine::Vec3(0.5f, 0.5f, 1.0f)) << "contact " << contact;
        EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
        // Twenty frames leave the ring partly grown and partly faded, so the next pass has
        // something to reset.
        Frames(20);
        EXPECT_GT(ring->GetTransform().LocalScale().x, 0.6f);
        EXPECT_LT(sprite->color.a, 1.0f);
    }
    // Now 85 frames past the second contact: the fade has ended while the ring is still growing
    // towards 5, so the two run for different times.
    Frames(65);  // a second and a half after the second contact
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f) << "faded out after 1 s";
    EXPECT_LT(ring->GetTransform().LocalScale().x, 5.0f);
    Frames(60);
    EXPECT_NEAR(ring->GetTransform().LocalScale().x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ring->GetTransform().LocalScale().z, 1.0f);
    EXPECT_EQ(bed->GetTransform().LocalScale(), bedRest) << "the bed comes back to rest";
}

// Each of the eight emitters, short-lived here so every play shows as a start of its own.
std::array<engine::ParticleSystem*, 8> Emitters(GoalController& g)
{
    // Left and right of a pair sit side by side, so index / 2 gives the pair number the cascade
    // test relies on.
    std::array<engine::ParticleSystem*, 8> e = {g.GoalEffectLeft.Get(),  g.GoalEffectRight.Get(),
                                                g.GoalEffect2Left.Get(), g.GoalEffect2Right.Get(),
                                                g.GoalEffect3Left.Get(), g.GoalEffect3Right.Get(),
                                                g.GoalEffect4Left.Get(), g.GoalEffect4Right.Get()};
    for (auto* p : e) {
        EXPECT_NE(p, nullptr);
        if (!p) continue;
        // Emission and particle life together last about 0.1 s, less than the 0.2 s between the
        // two entries. Each emitter thus stops before its second play, which would otherwise merge
        // with the first.
        p->duration = 0.05f;
        p->startLifetime = 0.05f;
    }
    return e;
}

TEST_F(CourseFixture, GoalConfettiPlaysFourPairsFourTenthsApartAndASecondEntryRunsASecondCascade)
{
    engine::SceneObject* goal = Make("Prefabs/Course/Goal", {0.0f, 0.0f, 30.0f});
    GoalController* g = goal->GetComponentInChildren<GoalController>();
    ASSERT_NE(g, nullptr);
    auto emitters = Emitters(*g);
    Frames(1);
    Player();
    // Whatever the level's state: the cascade does not look at it.
    AppUtil::IS_GAMEOVER = true;

    std::vector<std::vector<int>> starts(8);
    std::array<bool, 8> was{};
    // Records a frame only when an emitter goes from stopped to playing, so a play lasting several
    // frames counts once.
    auto sample = [&](int frame) {
        for (size_t i = 0; i < 8; ++i) {
            bool now = emitters[i] && emitters[i]->IsPlaying();
            if (now && !was[i]) starts[i].push_back(frame);
            was[i] = now;
        }
    };
    // The last start is due at frame 12 + 3 * 24 = 84, so 150 frames leave room for both cascades
    // to finish.
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 0 || frame == 12) g->OnTriggerEnter(PlayerCollider());  // the second 0.2 s later
        // Sampling precedes the frame, so a play begun while frame n runs is seen at n + 1. The
        // tolerance of one frame below allows for this.
        sample(frame);
        m_World->RunHeadlessFrame();
    }
    for (size_t i = 0; i < 8; ++i) {
        // Emitter 5, for example, belongs to pair 2 and must start at frames 48 and 60.
        const int pair = static_cast<int>(i / 2);
        // Must stop the test on a mismatch, because the next lines index both entries.
        ASSERT_EQ(starts[i].size(), 2u) << "emitter " << i;
        EXPECT_NEAR(starts[i][0], pair * 24, 1) << "emitter " << i << ": 0.4 s a pair";
        EXPECT_NEAR(starts[i][1], 12 + pair * 24, 1) << "emitter " << i << ": the second cascade";
    }
    EXPECT_EQ(g->RunningCoroutineCount(), 0u);
}

}  // namespace
