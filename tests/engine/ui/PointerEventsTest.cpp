// Pointer delivery through engine::Input: which target is on top, when a press becomes a
// click, and what the event data carries.

#include "UiFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

#include <functional>

using namespace engine;
using testing_support::LogRecorder;
using springline_test::PointerRecorder;
using springline_test::UiTest;

namespace {

// Two canvases with a button each over the same spot of the screen; each case changes
// something and names the button that must get the click (empty: none).
struct HitCase {
    const char* name;
    // May be null, which leaves the two canvases as built. The fixture is passed in so that a case
    // can add objects of its own.
    std::function<void(UiTest&, SceneObject& back, SceneObject& front, Button& backButton, Button& frontButton)> setup;
    Vec2 offset;  // from the screen centre
    const char* expected;
};

class HitTestTest : public UiTest, public ::testing::WithParamInterface<HitCase> {};

// The back button reaches 200 units from the centre and the front one 100, so an offset of 150
// hits only the back button and 300 hits neither.
TEST_P(HitTestTest, ClickGoesToTheTopMostRaycastTarget)
{
    const HitCase& c = GetParam();
    SceneObject* back = MakeCanvas("BackCanvas", 0);
    SceneObject* front = MakeCanvas("FrontCanvas", 1);
    Button* backButton = MakeButton("Back", back, {0, 0}, {400, 400});
    Button* frontButton = MakeButton("Front", front, {0, 0}, {200, 200});
    // Runs after both buttons exist and before the click, so a case changes a finished scene.
    if (c.setup) c.setup(*this, *back, *front, *backButton, *frontButton);

    ui::Click(Centre(c.offset));

    std::vector<std::string> expected;
    if (*c.expected) expected.push_back(c.expected);
    // Compares the whole list, so a click delivered to both buttons, or twice to one, fails as
    // well.
    EXPECT_EQ(clicks, expected);
}

// Front starts with order 1 over Back's 0. Most cases remove one thing that makes Front a target
// and expect the click to fall through to Back; those that still expect Front show what does not
// let a click through, such as alpha 0 or a disabled group.
const HitCase HIT_CASES[] = {
    {"HigherSortingOrderIsOnTop", nullptr, {0, 0}, "Front"},
    {"LowerSortingOrderIsUnder",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) { front.GetComponent<Canvas>()->sortingOrder = -1; },
     {0, 0}, "Back"},
    {"EqualOrdersLaterCanvasIsOnTop",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) { front.GetComponent<Canvas>()->sortingOrder = 0; },
     {0, 0}, "Front"},
    {"OutsideTheTopButtonTheLowerOneTakesIt", nullptr, {150, 0}, "Back"},
    {"OutsideBothNothing", nullptr, {300, 0}, ""},
    {"GroupThatDoesNotBlockRaycastsLetsThrough",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) {
         front.AddComponent<CanvasGroup>()->blocksRaycasts = false;
     },
     {0, 0}, "Back"},
    {"DisabledGroupDoesNotStopRaycasts",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) {
         auto* g = front.AddComponent<CanvasGroup>();
         g->blocksRaycasts = false;
         // A disabled group has no say, so its blocksRaycasts of false is ignored and Front stays
         // the target.
         g->SetEnabled(false);
     },
     {0, 0}, "Front"},
    {"TransparentGroupStillBlocks",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) { front.AddComponent<CanvasGroup>()->alpha = 0; },
     {0, 0}, "Front"},
    {"ImageThatIsNoRaycastTargetLetsThrough",
     [](UiTest&, SceneObject&, SceneObject&, Button&, Button& fb) {
         fb.GetSceneObject().GetComponent<Image>()->raycastTarget = false;
     },
     {0, 0}, "Back"},
    {"InactiveButtonLetsThrough",
     [](UiTest&, SceneObject&, SceneObject&, Button&, Button& fb) { fb.GetSceneObject().SetActive(false); }, {0, 0},
     "Back"},
    {"DisabledCanvasLetsThrough",
     [](UiTest&, SceneObject&, SceneObject& front, Button&, Button&) { front.GetComponent<Canvas>()->SetEnabled(false); },
     {0, 0}, "Back"},
    {"LaterSiblingInOneCanvasIsOnTop",
     [](UiTest& t, SceneObject& back, SceneObject& front, Button&, Button&) {
         // Takes the front canvas out of play, which leaves the contest to the two buttons in the
         // back canvas.
         front.SetActive(false);
         // Made after "Back", so it is the later sibling.
         t.MakeButton("Sibling", &back, {0, 0});
     },
     {0, 0}, "Sibling"},
    {"NestedCanvasWithItsOwnOrderRisesAboveTheOtherCanvas",
     [](UiTest& t, SceneObject& back, SceneObject&, Button&, Button&) {
         SceneObject* nested = t.MakeCanvas("Nested", 5, &back);
         // Needed for the order 5 to count against Front's 1; the next case leaves it out and the
         // nested button stays at its parent's order 0, below Front.
         nested->GetComponent<Canvas>()->overrideSorting = true;
         t.MakeButton("Raised", nested, {0, 0});
     },
     {0, 0}, "Raised"},
    {"NestedCanvasWithoutOverrideStaysInItsParent",
     [](UiTest& t, SceneObject& back, SceneObject&, Button&, Button&) {
         t.MakeButton("Kept", t.MakeCanvas("Nested", 5, &back), {0, 0});
     },
     {0, 0}, "Front"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HitTestTest, ::testing::ValuesIn(HIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- press and release ----

TEST_F(UiTest, PressOnAButtonReleasedOutsideGivesNoClickButStillAnUp)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Play", canvas, {0, 0});

    ui::Press(Centre());
    EXPECT_TRUE(b->IsPressed());
    ui::Release(Centre({400, 400}));

    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down:Play", "up:Play"}));
    EXPECT_FALSE(b->IsPressed());
}

// A press that hit nothing leaves no object to receive the up, so releasing over the button sends
// it no event at all.
TEST_F(UiTest, PressOutsideReleasedOnAButtonGivesNothing)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("Play", canvas, {0, 0});

    ui::Press(Centre({400, 400}));
    ui::Release(Centre());

    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(events.empty());
}

// Only the press and the release points decide the click. The release is 10 units off the press
// point, which the button still covers.
TEST_F(UiTest, PressMovedOffAndBackOnStillClicks)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("Play", canvas, {0, 0});

    ui::Press(Centre());
    ui::Press(Centre({400, 400}));  // held, dragged away
    ui::Release(Centre({10, 0}));

    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

// Left covers x from -400 to -200 and Right 200 to 400, both from the centre. The up follows the
// press to Left, and Right hears nothing.
TEST_F(UiTest, PressOnOneButtonReleasedOnAnotherClicksNeither)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("Left", canvas, {-300, 0});
    MakeButton("Right", canvas, {300, 0});

    ui::Press(Centre({-300, 0}));
    ui::Release(Centre({300, 0}));

    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down:Left", "up:Left"}));
}

struct DeadButtonCase {
    const char* name;
    // Either function may be null, and the test then skips that step.
    std::function<void(Button&)> before;  // before the press
    std::function<void(Button&)> between;  // between press and release
};

class NonInteractableTest : public UiTest, public ::testing::WithParamInterface<DeadButtonCase> {};

// Checks onClick only. Whether the recorder on the same object saw a down or an up is left open,
// as it may differ between the cases.
TEST_P(NonInteractableTest, ClickGivesNothing)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Buy", canvas, {0, 0});
    if (GetParam().before) GetParam().before(*b);
    ui::Press(Centre());
    if (GetParam().between) GetParam().between(*b);
    ui::Release(Centre());
    EXPECT_TRUE(clicks.empty());
}

// The two cases that act between press and release show that a press taken by a live button is not
// enough: the button's state counts again when the pointer goes up. The group case puts its group
// on the canvas object, the button's parent.
const DeadButtonCase DEAD_CASES[] = {
    {"ButtonNotInteractable", [](Button& b) { b.interactable = false; }, nullptr},
    {"GroupAboveNotInteractable",
     [](Button& b) { b.GetSceneObject().Parent()->AddComponent<CanvasGroup>()->interactable = false; }, nullptr},
    {"MadeNotInteractableWhilePressed", nullptr, [](Button& b) { b.interactable = false; }},
    {"DeactivatedWhilePressed", nullptr, [](Button& b) { b.GetSceneObject().SetActive(false); }},
    {"ButtonComponentDisabled", [](Button& b) { b.SetEnabled(false); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, NonInteractableTest, ::testing::ValuesIn(DEAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ClickOnAChildGoesToTheNearestAncestorWithAHandler)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Shop", canvas, {0, 0}, {300, 120});
    // Covers the middle 200 × 60 of the button, so the click at the centre meets the label first.
    // It has no handler of its own, and the event climbs to the button.
    SceneObject* label = MakeRect("Label", &b->GetSceneObject(), {.sizeDelta = {200, 60}});
    label->AddComponent<Text>()->text = "SHOP";  // a raycast target above the button's image

    ui::Click(Centre());

    EXPECT_EQ(clicks, std::vector<std::string>{"Shop"});
    // The recorder sits on the button's object, so its names show which object was chosen; the
    // order is down, up, click.
    EXPECT_EQ(events, (std::vector<std::string>{"down:Shop", "up:Shop", "click:Shop"}));
}

TEST_F(UiTest, EventDataCarriesThePressAndThePointer)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Retry", canvas, {0, 0});
    auto* rec = b->GetSceneObject().GetComponent<PointerRecorder>();

    ui::Press(Centre({-20, 5}));
    ui::Release(Centre({30, -10}));

    // The recorder keeps only the latest event's data, so the checks below describe the click only
    // if the click came last. ASSERT stops the test otherwise.
    ASSERT_EQ(events.back(), "click:Retry");
    EXPECT_EQ(rec->last.pressPosition, Centre({-20, 5}));
    // A click carries both points: where the press began and where the pointer was let go. The 50
    // units moved across stay within the button's 200 × 100.
    EXPECT_EQ(rec->last.position, Centre({30, -10}));
    EXPECT_EQ(rec->last.pointerPress.Get(), &b->GetSceneObject());
    EXPECT_EQ(rec->last.pointerId, -1);
    EXPECT_EQ(rec->last.clickCount, 1);
    EXPECT_GT(rec->last.clickTime, rec->last.pressTime);
}

TEST_F(UiTest, QuickSecondClickCountsAsADoubleClick)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Coin", canvas, {0, 0});
    auto* rec = b->GetSceneObject().GetComponent<PointerRecorder>();
    ui::Click(Centre());
    ui::Click(Centre());
    // The count continues from the first click because the second follows at once. After the pause
    // below it starts again at 1.
    EXPECT_EQ(rec->last.clickCount, 2);
    for (int i = 0; i < 30; ++i) world.RunHeadlessFrame();  // half a second
    ui::Click(Centre());
    EXPECT_EQ(rec->last.clickCount, 1);
}

struct TouchCase {
    const char* name;
    // The phase of the last touch frame, the one thing that differs between the two cases.
    ETouchPhase end;
    bool clicks;
};

class TouchTest : public UiTest, public ::testing::WithParamInterface<TouchCase> {};

// Each SetTouches is followed by a frame, so the UI meets the phases one at a time: begin, hold,
// end, then no touch. The id stays 7 throughout, which makes it one finger, and it shows that the
// first touch need not have id 0.
TEST_P(TouchTest, FirstTouchPressesTheButton)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("Play", canvas, {0, 0});
    Input::SetTouches({Touch{7, ETouchPhase::BEGAN, Centre()}});
    world.RunHeadlessFrame();
    Input::SetTouches({Touch{7, ETouchPhase::STATIONARY, Centre()}});
    world.RunHeadlessFrame();
    Input::SetTouches({Touch{7, GetParam().end, Centre()}});
    world.RunHeadlessFrame();
    Input::SetTouches({});
    world.RunHeadlessFrame();

    // A canceled touch still sends the up, so the button is let go, but gives no click.
    EXPECT_EQ(clicks.size(), GetParam().clicks ? 1u : 0u);
    EXPECT_EQ(events[0], "down:Play");
    EXPECT_EQ(events[1], "up:Play");
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchTest,
                         ::testing::Values(TouchCase{"Ended", ETouchPhase::ENDED, true},
                                           TouchCase{"Canceled", ETouchPhase::CANCELED, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The UI does not swallow input: with the pointer down on a button, the game still reads the press
// and can ask whether the pointer is over UI to decide for itself.
TEST_F(UiTest, ATouchOnAButtonIsStillATouchForTheGame)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("Play", canvas, {0, 0});
    Input::SetMousePosition(Centre());
    // Never let go in this test; TearDown resets Input, so the held button does not carry over
    // into the next one.
    Input::SetMouseButtonLevel(0, true);
    world.RunHeadlessFrame();

    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverUi());
    // This form takes a screen point instead of the current pointer. At 400 units to the side it
    // is clear of the button, which ends at 100.
    EXPECT_FALSE(EventSystem::IsPointerOverUi(Centre({400, 0})));
}

TEST_F(UiTest, HelpersClickObjectsByNameAndReportUnknownOnes)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    // Both buttons lie far from the centre and from each other, so a click reaches the right one
    // only if its place is worked out from the object.
    MakeButton("Settings", canvas, {-300, 700});
    MakeButton("Close", canvas, {300, -700});

    EXPECT_TRUE(ui::ClickObject("Close"));
    EXPECT_TRUE(ui::ClickObject("Settings"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "Settings"}));

    // Starts recording after the two good clicks, so the error found must come from the unknown
    // name.
    LogRecorder log;
    EXPECT_FALSE(ui::ClickObject("NoSuchButton"));
    EXPECT_TRUE(log.HasError({"NoSuchButton"})) << log.AllErrors();
}

// The tint multiplies the image's colour channel by channel. Pressed, (1, 0.5, 1) times 0.5 gives
// (0.5, 0.25, 0.5); disabled, white with alpha 0.25 changes only the alpha. It shows in the draw
// item, while the image's own colour field keeps its value.
TEST_F(UiTest, ButtonTintsItsImageWhilePressedAndWhenDisabled)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Play", canvas, {0, 0});
    auto* image = b->GetSceneObject().GetComponent<Image>();
    image->color = Color{1, 0.5f, 1, 1};
    b->pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
    b->disabledColor = Color{1, 1, 1, 0.25f};

    // Reads the colour from a fresh collect each time; at() throws if the button gave no layer or
    // no item.
    auto drawnColor = [] { return UiLayer::Collect().at(0).items.at(0).color; };
    world.RunHeadlessFrame();
    EXPECT_EQ(drawnColor(), (Color{1, 0.5f, 1, 1}));
    ui::Press(Centre());
    EXPECT_EQ(drawnColor(), (Color{0.5f, 0.25f, 0.5f, 1}));
    ui::Release(Centre());
    EXPECT_EQ(drawnColor(), (Color{1, 0.5f, 1, 1}));
    b->interactable = false;
    world.RunHeadlessFrame();
    EXPECT_EQ(drawnColor(), (Color{1, 0.5f, 1, 0.25f}));
    EXPECT_EQ(image->color, (Color{1, 0.5f, 1, 1})) << "the authored colour is left alone";
}

TEST_F(UiTest, AClickHandlerThatDestroysItsButtonIsSafe)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Once", canvas, {0, 0});
    // Destroys the button's object from inside its own onClick, while the click is still being
    // delivered. The subscription is a local, so it outlasts the object and is dropped only at the
    // end of the test.
    auto sub = b->onClick.Subscribe([&] { world.Destroy(&b->GetSceneObject()); });
    ui::Click(Centre());
    EXPECT_EQ(world.Find("Once"), nullptr);
    // Same spot, but nothing is there to take the click, so the list keeps its single entry.
    ui::Click(Centre());
    EXPECT_EQ(clicks, std::vector<std::string>{"Once"});
}

}  // namespace
