// The objectives bar: one entry per objective with the badge by position from the last
// (gold, silver, bronze, then plain), the flip count on it, the check mark when it is
// reached, the entries of a new set replacing the old ones, the bar shown only in the
// cohorts that play for objectives and faded at the end of the level.

#include "HudFixture.h"

#include "controller/PlayerController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "manager/ObjectivesManager.h"
#include "views/FlipObjective.h"
#include "views/FlipObjectiveView.h"

#include <gtest/gtest.h>

#include <vector>

using Kestrova::Controller::PlayerController;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::ObjectivesManager;
using springline_test::HudFixture;
using EBadge = FlipObjectiveView::EBadge;

namespace {

// Raises sets of objectives through the ObjectivesManager event and inspects the entry objects
// that the bar creates under its Entries child. Badges are compared with the sprites held by the
// view, counts are read as text, and check marks by whether their object is active. Validating an
// objective in the test's list reaches the entry directly, because list and entry share the same
// data object. The level events then decide whether the bar is shown and when it fades.
class ObjectivesBar : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        MakeHud();
    }
    static constexpr const char* BAR = "InGameView/ObjectivesBar";
    FlipObjectiveView& View() { return Get<FlipObjectiveView>(BAR); }

    static FlipObjectiveList Objectives(const std::vector<int>& values)
    {
        FlipObjectiveList list;
        // Each objective starts unreached, and the list shares ownership of it, so a test that
        // keeps the list can validate an objective later.
        for (int v : values) list.push_back(std::make_shared<FlipObjectiveData>(v, false));
        return list;
    }
    // Returns the live entries in child order, which the tests match against the order of the
    // objectives. Children already marked for destruction are skipped, so entries of a replaced
    // set that still hang under the parent are not counted.
    std::vector<engine::SceneObject*> Entries()
    {
        std::vector<engine::SceneObject*> out;
        engine::SceneObject& parent = Part(std::string(BAR) + "/Entries");
        for (size_t i = 0; i < parent.ChildCount(); ++i)
            if (!parent.Child(i)->IsDestroying()) out.push_back(parent.Child(i));
        return out;
    }
    // Gives the sprite's address for an identity check against the view's own sprites; the image
    // keeps the ownership, so the pointer must not be stored beyond the entry's life.
    static const engine::Sprite* Badge(engine::SceneObject& entry)
    {
        return entry.FindChild("Badge")->GetComponent<engine::Image>()->sprite.get();
    }
    static std::string Count(engine::SceneObject& entry)
    {
        return entry.FindChild("Badge/Count")->GetComponent<engine::Text>()->text;
    }
    static bool Checked(engine::SceneObject& entry) { return entry.FindChild("CheckMark")->ActiveSelf(); }
};

}  // namespace

TEST(FlipObjectiveBadge, CountsBackFromTheLastObjective)
{
    using V = std::vector<EBadge>;
    struct Case {
        size_t count;
        V badges;
    };
    // The position counts from the end: of four objectives index 3 is gold and index 0, three
    // before the last, is plain. With five, the two first ones are both plain.
    for (const Case& c : {Case{1, {EBadge::GOLD}}, Case{2, {EBadge::SILVER, EBadge::GOLD}},
                          Case{3, {EBadge::BRONZE, EBadge::SILVER, EBadge::GOLD}},
                          Case{4, {EBadge::BASE, EBadge::BRONZE, EBadge::SILVER, EBadge::GOLD}},
                          Case{5, {EBadge::BASE, EBadge::BASE, EBadge::BRONZE, EBadge::SILVER, EBadge::GOLD}}}) {
        V got;
        for (size_t i = 0; i < c.count; ++i) got.push_back(FlipObjectiveView::BadgeFor(i, c.count));
        EXPECT_EQ(got, c.badges) << c.count << " objectives";
    }
}

TEST_F(ObjectivesBar, FourObjectivesGetBaseBronzeSilverAndGoldInListOrder)
{
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(Objectives({3, 6, 9, 12}));
    auto entries = Entries();
    // Fatal on purpose, because the loop below indexes the four expected values by the number of
    // entries.
    ASSERT_EQ(entries.size(), 4u);
    const FlipObjectiveView& v = View();
    const std::vector<const engine::Sprite*> expected = {v.m_BaseSprite.get(), v.m_BronzeSprite.get(),
                                                         v.m_SilverSprite.get(), v.m_GoldenSprite.get()};
    const std::vector<std::string> counts = {"3", "6", "9", "12"};
    for (size_t i = 0; i < entries.size(); ++i) {
        // Without this check a missing picture would be null on both sides and the comparison
        // below would pass.
        ASSERT_NE(expected[i], nullptr) << "the badge pictures are authored";
        EXPECT_EQ(Badge(*entries[i]), expected[i]) << "entry " << i;
        EXPECT_EQ(Count(*entries[i]), counts[i]);
        EXPECT_FALSE(Checked(*entries[i]));
        EXPECT_EQ(entries[i]->Tag(), FlipObjectiveView::ENTRY_TAG);
    }
    EXPECT_EQ(View().FlipObjectives().size(), 4u);
}

TEST_F(ObjectivesBar, TwoObjectivesGetSilverAndGold)
{
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(Objectives({5, 10}));
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Badge(*entries[0]), View().m_SilverSprite.get());
    EXPECT_EQ(Badge(*entries[1]), View().m_GoldenSprite.get());
}

TEST_F(ObjectivesBar, AReachedObjectiveGetsItsCheckMark)
{
    FlipObjectiveList list = Objectives({5, 10});
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(list);
    list[0]->Validate();
    // No frame runs between Validate and these checks, so the mark has to be switched on within
    // the event itself; only its pop needs frames.
    auto entries = Entries();
    EXPECT_TRUE(Checked(*entries[0]));
    EXPECT_FALSE(Checked(*entries[1]));
    // Eight frames are 0.125 s, inside the pop; with the 30 below it is about 0.59 s, by which
    // time the mark is back at scale 1.
    Frames(8);
    EXPECT_NE(entries[0]->FindChild("CheckMark")->GetTransform().LocalScale().x, 1.0f) << "the mark pops in";
    Frames(30);
    EXPECT_FLOAT_EQ(entries[0]->FindChild("CheckMark")->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(ObjectivesBar, ANewSetReplacesTheEntriesAndTheOldOnesHearNothing)
{
    FlipObjectiveList first = Objectives({5, 10});
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(first);
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(Objectives({1}));
    // Both sets arrive in the same frame; running one lets the destruction of the first set's
    // entries complete before the subscribers are counted.
    Frames(1);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Count(*entries[0]), "1");
    EXPECT_EQ(Badge(*entries[0]), View().m_GoldenSprite.get());
    EXPECT_EQ(View().FlipObjectives().size(), 1u);
    EXPECT_EQ(first[0]->EventOnValidation.SubscriberCount(), 0u) << "a destroyed entry lets go of its objective";
    // Nothing is left to assert here: the call must simply reach no handler of a destroyed entry.
    first[0]->Validate();
}

TEST_F(ObjectivesBar, ShowsAtTheStartOnlyWhenTheCohortPlaysForObjectives)
{
    struct Case {
        bool goal;
        bool changedOnboarding;
        bool shown;
    };
    // Either flag alone is enough to show the bar. The event is raised again for each row on the
    // same HUD, so the bar has to decide anew at each level start.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        AbTestManager::isSetNumberOfFlipsAsAGoal_AB = c.goal;
        AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = c.changedOnboarding;
        PlayerController::EventOnLevelStart.Raise();
        EXPECT_EQ(Part(BAR).ActiveSelf(), c.shown) << c.goal << c.changedOnboarding;
    }
}

TEST_F(ObjectivesBar, FadesOutOverHalfASecondWhenTheLevelEnds)
{
    PlayerController::EventOnLevelComplete.Raise();
    Frames(16);
    EXPECT_GT(Alpha(BAR), 0.0f);
    EXPECT_LT(Alpha(BAR), 1.0f);
    // The second 16 frames of 1/64 s complete exactly 0.5 s.
    Frames(16);
    EXPECT_EQ(Alpha(BAR), 0.0f);
}
