// The fever bar: the gauge in the fill, a fade in or out on every update around the 0.05
// threshold, the fever look, the fade at the end of the level, and no bar at all on the
// first level of the classic onboarding.

#include "HudFixture.h"

#include "controller/PlayerController.h"
#include "engine/ui/Image.h"
#include "views/FeverView.h"

#include <gtest/gtest.h>

using Kestrova::Controller::PlayerController;
using Kestrova::Manager::AbTestManager;
using springline_test::HudFixture;

namespace {

// Raises the player controller's static events at an instantiated HUD, steps frames of a known
// length and reads back the bar's fill, alpha, colour and scale. Each HUD test makes its profile
// first, because MakeHud falls back to level 2 when no profile exists. The static FadeFor needs no
// HUD and is checked as a plain table.
class FeverBar : public HudFixture {
protected:
    static constexpr const char* BAR = "InGameView/FeverBar";
    engine::Image& Fill() { return Get<engine::Image>("InGameView/FeverBar/Fill"); }
    void SetAlpha(float a) { Get<engine::CanvasGroup>(BAR).alpha = a; }
};

}  // namespace

TEST_F(FeverBar, AGaugeJustUnderTheThresholdFadesOutOverAFiftiethOfASecond)
{
    MakeProfile(4);
    MakeHud();
    // The bar rests at alpha 0 after creation, as the next test asserts, so it is made opaque by
    // hand to leave the fade something to remove.
    SetAlpha(1.0f);
    PlayerController::EventOnFeverUpdated.Raise(0.049f);
    EXPECT_FLOAT_EQ(Fill().fillAmount, 0.049f);
    Frames(1, 0.025);
    EXPECT_GT(Alpha(BAR), 0.0f);
    EXPECT_LT(Alpha(BAR), 1.0f);
    // Two frames of 0.025 s add up to the whole 0.05 s fade, so the end value is due exactly here.
    Frames(1, 0.025);
    EXPECT_EQ(Alpha(BAR), 0.0f) << "gone after 0.05 s";
}

TEST_F(FeverBar, AGaugeAtTheThresholdFadesInOverATenthOfASecond)
{
    MakeProfile(4);
    MakeHud();
    ASSERT_EQ(Alpha(BAR), 0.0f);
    PlayerController::EventOnFeverUpdated.Raise(0.05f);
    Frames(1, 0.05);
    EXPECT_GT(Alpha(BAR), 0.0f);
    EXPECT_LT(Alpha(BAR), 1.0f) << "still coming in after 0.05 s";
    Frames(1, 0.05);
    EXPECT_EQ(Alpha(BAR), 1.0f);
}

TEST(FeverFade, ThresholdTable)
{
    struct Case {
        float gauge;
        FeverView::Fade fade;
    };
    // The middle rows bracket the threshold: 0.049 still gives target alpha 0 over 0.05 s, while
    // 0.05 itself gives target 1 over 0.1 s.
    for (const Case& c : {Case{0.0f, {0.0f, 0.05f}}, Case{0.049f, {0.0f, 0.05f}}, Case{0.05f, {1.0f, 0.1f}},
                          Case{1.0f, {1.0f, 0.1f}}})
        EXPECT_EQ(FeverView::FadeFor(c.gauge), c.fade) << c.gauge;
}

TEST_F(FeverBar, TurnsYellowDuringAFeverAndWhiteAfter)
{
    MakeProfile(4);
    MakeHud();
    EXPECT_EQ(Fill().color, FeverView::NORMAL_COLOR);
    PlayerController::EventOnFeverStart.Raise();
    EXPECT_EQ(Fill().color, (engine::Color{0.98f, 1.0f, 0.31f, 1.0f}));
    Frames(8);
    EXPECT_NE(Part(BAR).GetTransform().LocalScale().x, 1.0f) << "the bar jolts";
    PlayerController::EventOnFeverStop.Raise();
    EXPECT_EQ(Fill().color, FeverView::NORMAL_COLOR);
    Frames(40);
    EXPECT_FLOAT_EQ(Part(BAR).GetTransform().LocalScale().x, 1.0f);
}

TEST_F(FeverBar, FadesOutOverHalfASecondWhenTheLevelEnds)
{
    MakeProfile(4);
    MakeHud();
    for (auto* end : {&PlayerController::EventOnLevelFailed, &PlayerController::EventOnLevelComplete}) {
        // The first pass leaves the bar at 0, so the alpha is restored before each event.
        SetAlpha(1.0f);
        end->Raise();
        Frames(16);  // 0.25 s
        EXPECT_GT(Alpha(BAR), 0.0f);
        Frames(16);
        EXPECT_EQ(Alpha(BAR), 0.0f);
    }
}

namespace {

struct OnboardingCase {
    int level;
    bool changedOnboarding;
    bool shown;
};

class FeverBarOnboarding : public FeverBar, public ::testing::WithParamInterface<OnboardingCase> {};

}  // namespace

TEST_P(FeverBarOnboarding, NoBarOnTheFirstLevelOfTheClassicOnboarding)
{
    const OnboardingCase& c = GetParam();
    // The flag is static and no event is raised in this test, so it has to be set before the HUD
    // is created for the bar to take it into account.
    AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = c.changedOnboarding;
    MakeProfile(c.level);
    MakeHud();
    EXPECT_EQ(Part(BAR).ActiveSelf(), c.shown);
    EXPECT_EQ(Fill().color, FeverView::NORMAL_COLOR) << "white in every case";
}

INSTANTIATE_TEST_SUITE_P(Levels, FeverBarOnboarding,
                         ::testing::Values(OnboardingCase{1, false, false}, OnboardingCase{1, true, true},
                                           OnboardingCase{2, false, true}));
