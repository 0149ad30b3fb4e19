// The zone panel: the pictures of this zone and the next one in the cycle of zones, one
// marker per level of the zone with the passed, current and later looks, and the panel
// gone once the level starts.

#include "HudFixture.h"

#include "controller/PlayerController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "manager/EnvironmentManager.h"
#include "views/EnvironmentView.h"
#include "views/ZoneLevelProgress.h"

#include <gtest/gtest.h>

using Kestrova::Manager::EnvironmentManager;
using Kestrova::Manager::EnvironmentZoneData;
using springline_test::HudFixture;

namespace {

// Checks the zone panel through the static events that feed it. The HUD is built during SetUp, so
// the view is in place when a test raises the zone event with a zone, the number of zones, the
// current stage and the number of levels. The view answers by changing its pictures and building
// its markers, which the tests read back from the scene by path. One test leaves the HUD out and
// drives a single marker in a bare world.
class ZonePanel : public HudFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before the HUD is made on top of it.
        HudFixture::SetUp();
        MakeHud();
    }
    static constexpr const char* PANEL = "MainMenuView/ZonePanel";
    EnvironmentView& View() { return Get<EnvironmentView>(PANEL); }
    std::shared_ptr<const engine::Sprite> Picture(const std::string& path)
    {
        // Paths are relative to the panel, so "NextZone" is looked up as
        // MainMenuView/ZonePanel/NextZone.
        return Get<engine::Image>(std::string(PANEL) + "/" + path).sprite;
    }
    static std::shared_ptr<const engine::Sprite> ZonePicture(int zone)
    {
        // The sprites are compared by pointer, so the checks rely on a second load of the same
        // path giving the same object.
        return engine::Resources::Load<engine::Sprite>("Images/ZoneProgressGaugeCurrentZone" + std::to_string(zone));
    }
};

struct ZoneCase {
    int zone;
    int zoneCount;
    // Written out by hand, so the test does not repeat the view's own arithmetic.
    int next;
};

}  // namespace

TEST_F(ZonePanel, ShowsThisZoneAndTheNextOneRoundTheCycle)
{
    // The last case is the one that wraps: after zone 5 of 5 comes zone 1. The same view takes the
    // cases in turn, so old pictures must be replaced.
    for (const ZoneCase& c : {ZoneCase{1, 5, 2}, ZoneCase{3, 5, 4}, ZoneCase{4, 5, 5}, ZoneCase{5, 5, 1}}) {
        EnvironmentManager::EventOnZoneInitialisation.Raise(EnvironmentZoneData(c.zone, c.zoneCount, 1, 0));
        // Without this, a missing picture would be null on both sides and the comparison below
        // would pass.
        ASSERT_NE(ZonePicture(c.zone), nullptr) << "the picture of zone " << c.zone << " is drawn by the build";
        EXPECT_EQ(Picture("CurrentZone"), ZonePicture(c.zone)) << "zone " << c.zone;
        EXPECT_EQ(Picture("NextZone"), ZonePicture(c.next)) << "zone " << c.zone;
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}

TEST_F(ZonePanel, StageThreeOfSevenHasTwoPassedMarkersAndOneCurrent)
{
    EnvironmentManager::EventOnZoneInitialisation.Raise(EnvironmentZoneData(2, 5, 3, 7));
    const auto& markers = View().ZoneLevelProgresses();
    ASSERT_EQ(markers.size(), 7u);
    // Counted in the scene as well as in the view's list, so a leftover object among the markers
    // would show.
    EXPECT_EQ(Part(std::string(PANEL) + "/Markers").ChildCount(), 7u);
    for (size_t i = 0; i < markers.size(); ++i) {
        const ZoneLevelProgress& m = *markers[i];
        // Ids start at 1 while the list starts at 0. With stage 3, ids 1 and 2 are passed, 3 is
        // current and 4 to 7 show neither look.
        const int id = static_cast<int>(i) + 1;
        EXPECT_EQ(m.m_ID, id);
        EXPECT_EQ(m.ShowsPassed(), id < 3) << "marker " << id;
        EXPECT_EQ(m.ShowsCurrent(), id == 3) << "marker " << id;
    }
    // Laid out left to right in zone order.
    float lastX = -1e9f;
    for (const auto& m : markers) {
        // Measured on the canvas after layout, so it is the place on screen that must grow and not
        // the order in the list.
        float x = m->GetSceneObject().GetComponent<engine::RectTransform>()->CanvasRect().Center().x;
        EXPECT_GT(x, lastX);
        lastX = x;
    }
}

TEST(ZoneLevelProgressStatus, ShowsOneLookOrNone)
{
    struct Case {
        int id;
        int stage;
        bool passed;
        bool current;
    };
    engine::World world;
    engine::SceneObject* marker = world.CreateObject("Marker");
    auto* p = marker->AddComponent<ZoneLevelProgress>();
    // The two looks are plain objects assigned by hand here, and they must be set before
    // Initialize chooses between them.
    p->m_PassedLevelProgress = world.CreateObject("Passed", marker);
    p->m_CurrentLevelProgress = world.CreateObject("Current", marker);
    for (const Case& c : {Case{1, 3, true, false}, Case{3, 3, false, true}, Case{4, 3, false, false},
                          Case{7, 7, false, true}, Case{1, 1, false, true}, Case{2, 1, false, false}}) {
        // The same marker is used again for each case, so a look left on by the case before would
        // be caught: the first shows passed, and the second must hide it and show current.
        p->Initialize(c.id, c.stage);
        EXPECT_EQ(p->ShowsPassed(), c.passed) << c.id << " at stage " << c.stage;
        EXPECT_EQ(p->ShowsCurrent(), c.current) << c.id << " at stage " << c.stage;
    }
}

TEST_F(ZonePanel, AZoneWithoutLevelsGetsNoMarkers)
{
    // The stage is still 1 with 0 levels, so the number of markers has to come from the level
    // count and not from the stage.
    EnvironmentManager::EventOnZoneInitialisation.Raise(EnvironmentZoneData(1, 5, 1, 0));
    EXPECT_TRUE(View().ZoneLevelProgresses().empty());
    EXPECT_EQ(Part(std::string(PANEL) + "/Markers").ChildCount(), 0u);
}

TEST_F(ZonePanel, GoesAwayWhenTheLevelStarts)
{
    // The panel is filled first, so it is a panel with markers that has to go away.
    EnvironmentManager::EventOnZoneInitialisation.Raise(EnvironmentZoneData(1, 5, 1, 7));
    Kestrova::Controller::PlayerController::EventOnLevelStart.Raise();
    EXPECT_FALSE(Part(PANEL).ActiveSelf());
}
