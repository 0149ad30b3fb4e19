// The flip counter: hidden until the first flip, "x" and the count with a praise word in a
// cycle, and the pop that fades in, holds and fades out, the newest pop governing.

#include "HudFixture.h"

#include "controller/PlayerController.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "views/FlipCountView.h"
#include "views/InGameView.h"

#include <gtest/gtest.h>

using Kestrova::Controller::PlayerController;
using springline_test::HudFixture;

namespace {

// Raises flip counts at a HUD built in SetUp and reads the counter's text, praise word, alpha and
// scale after a known number of frames. No profile is made, so the player is on level 2. Expected
// praise words come from the view's own key list through Localize, so the tests follow the
// authored words and the current language.
class FlipCounter : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        MakeHud();
    }
    static constexpr const char* COUNTER = "InGameView/FlipCounter";
    FlipCountView& Counter() { return Get<FlipCountView>(COUNTER); }
    std::string CountText() { return Get<engine::Text>("InGameView/FlipCounter/Count").text; }
    std::string PraiseText() { return Get<engine::Text>("InGameView/FlipCounter/Praise").text; }
    std::string Word(size_t i) { return Localize::Instance().Get(Counter().m_FlipPraises.at(i)); }
};

}  // namespace

TEST_F(FlipCounter, IsHiddenUntilTheFirstFlipAndHostedByTheInGameView)
{
    EXPECT_FALSE(Part(COUNTER).ActiveSelf());
    EXPECT_EQ(InGameView::Instance()->GetFlipCountView(), &Counter());
    PlayerController::EventOnFlipCountUpdated.Raise(1);
    EXPECT_TRUE(Part(COUNTER).ActiveSelf());
    EXPECT_EQ(CountText(), "x1");
    EXPECT_EQ(PraiseText(), Word(0));
}

TEST_F(FlipCounter, TheEleventhFlipOfFiveWordsShowsTheFirstWordAgain)
{
    ASSERT_EQ(Counter().m_FlipPraises.size(), 5u);
    for (int n = 1; n <= 11; ++n) {
        PlayerController::EventOnFlipCountUpdated.Raise(n);
        // Flips count from 1 and words from 0: flip 5 gives index 4, flip 6 goes back to 0, and so
        // does flip 11.
        EXPECT_EQ(PraiseText(), Word(static_cast<size_t>((n - 1) % 5))) << "flip " << n;
    }
    EXPECT_EQ(CountText(), "x11");
    EXPECT_EQ(PraiseText(), Word(0));
}

TEST(FlipPraiseIndex, GoesRoundTheWordsFromTheFirst)
{
    struct Case {
        int flip;
        size_t words;
        size_t index;
    };
    // The last row pins the wrap below the first flip: count 0 gives the last word, index 4 of 5,
    // whereas a plain signed (0 - 1) % 5 is -1 in C++.
    for (const Case& c : {Case{1, 5, 0}, Case{5, 5, 4}, Case{6, 5, 0}, Case{11, 5, 0}, Case{12, 5, 1},
                          Case{3, 1, 0}, Case{7, 3, 0}, Case{0, 5, 4}})
        EXPECT_EQ(FlipCountView::PraiseIndex(c.flip, c.words), c.index) << "flip " << c.flip << " of " << c.words;
}

TEST_F(FlipCounter, PopsInHoldsAndFadesOutWithTheNewestPopGoverning)
{
    // Read before the first flip, while no pop has touched the scale yet.
    const float rest = Part(COUNTER).GetTransform().LocalScale().x;
    PlayerController::EventOnFlipCountUpdated.Raise(1);
    Frames(4);  // 0.0625 s into the 0.1 s fade-in
    const float rising = Alpha(COUNTER);
    EXPECT_GT(rising, 0.0f);
    EXPECT_LT(rising, 1.0f);
    EXPECT_NE(Part(COUNTER).GetTransform().LocalScale().x, rest) << "the counter punches";
    Frames(4);  // 0.125 s: holding
    EXPECT_EQ(Alpha(COUNTER), 1.0f);
    Frames(40);  // 0.75 s: fading out
    const float falling = Alpha(COUNTER);
    EXPECT_LT(falling, 1.0f);
    EXPECT_GT(falling, 0.0f);

    PlayerController::EventOnFlipCountUpdated.Raise(2);
    Frames(13);  // 0.953 s: the first pop would be gone, the second holds
    // The second pop is only 13/64 s, about 0.2 s, old here, so full alpha shows that the end of
    // the first one no longer has a say.
    EXPECT_EQ(Alpha(COUNTER), 1.0f);
    Frames(64);
    EXPECT_EQ(Alpha(COUNTER), 0.0f);
    EXPECT_FLOAT_EQ(Part(COUNTER).GetTransform().LocalScale().x, rest) << "back at its authored size";
}

TEST_F(FlipCounter, QuickFlipsKeepTheCounterAtItsSize)
{
    const float rest = Part(COUNTER).GetTransform().LocalScale().x;
    // Flips come three frames, about 0.047 s, apart, so each pop starts while the one before is
    // still running. A punch that took the scale of that moment as its base would leave the
    // counter at a wrong size.
    for (int n = 1; n <= 6; ++n) {
        PlayerController::EventOnFlipCountUpdated.Raise(n);
        Frames(3);
    }
    Frames(40);
    EXPECT_FLOAT_EQ(Part(COUNTER).GetTransform().LocalScale().x, rest);
}
