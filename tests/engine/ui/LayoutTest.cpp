// Canvas scaling, rect layout through parents, the local-position sync and canvas-group
// multiplication.

#include "UiFixture.h"

#include <optional>

using namespace engine;
using springline_test::RectSpec;
using springline_test::UiTest;

namespace {

// Compares each field within a thousandth of a unit, so float rounding in the anchor and scale
// sums does not fail a case. EXPECT rather than ASSERT lets one bad rect report all its wrong
// fields, each tagged with what.
void ExpectRect(const Rect& got, const Rect& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;
};

// The scale blends the width ratio and the height ratio to the 1080 × 1920 reference: match 0
// takes width alone, match 1 height alone, and 0.5 their geometric mean. A 2160 × 1920 screen has
// ratios 2 and 1, so at 0.5 the scale is sqrt(2).
TEST(CanvasScaleTest, MatchesTheReferenceResolutionLikeUGui)
{
    const ScaleCase cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},    {{540, 960}, 0.5f, 0.5f},     {{2160, 3840}, 0.5f, 2.0f},
        {{1080, 1080}, 0.5f, 0.75f},   // sqrt(1 × 0.5625)
        {{1080, 1080}, 0.0f, 1.0f},    {{1080, 1080}, 1.0f, 0.5625f},
        {{2160, 1920}, 0.5f, 1.41421356f},
        {{0, 1920}, 0.5f, 1.0f},       // a screen of no size draws unscaled rather than dividing by zero
    };
    for (auto& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
            << c.screen.x << " x " << c.screen.y << " match " << c.match;
}

struct LayoutCase {
    const char* name;
    RectSpec child;
    // Empty puts the child straight under the canvas; parentScale is then not used.
    std::optional<RectSpec> parent;
    Vec2 parentScale{1, 1};
    Rect expected;  // canvas units on a 1080 × 1920 canvas
};

class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// Asks for the same rect in canvas units and in screen pixels, so a fault in the layout shows in
// the first check and a fault in the canvas scale only in the later ones.
TEST_P(RectLayoutTest, CanvasRectFollowsAnchorsPivotAndParents)
{
    const LayoutCase& c = GetParam();
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* parent = canvas;
    if (c.parent) {
        parent = MakeRect("Parent", canvas, *c.parent);
        // Scale is set before any rect is asked for, so the first layout already has to include
        // it.
        parent->GetTransform().SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
    }
    SceneObject* child = MakeRect("Child", parent, c.child);
    auto* rt = child->GetComponent<RectTransform>();

    ExpectRect(rt->CanvasRect(), c.expected, "canvas rect");
    // The screen is the canvas at scale 1 here; at half the pixels it is half the rect.
    ExpectRect(rt->ScreenRect(), c.expected, "screen rect at 1080 x 1920");
    // Both ratios are 0.5 here, so the canvas stays 1080 × 1920 units and only the pixel rect
    // shrinks. SetUp puts the size back for the next case.
    Screen::SetSize(540, 960);
    ExpectRect(rt->ScreenRect(), c.expected.Scaled(0.5f), "screen rect at 540 x 960");
}

// Rects are x, y, width, height with y growing upwards. In the pivot fraction case the anchors
// 0.25 to 0.75 span x 270 to 810, so the width is 540 and the left edge 270 + 5 = 275. In the
// parent scale case the parent's 100 units double about its centre (540, 960), which puts its top
// right corner at (640, 1060); the child's 10 units become 20 around that corner, starting at
// (630, 1050). Mirroring must still give a positive width, and a negative size becomes 0 at the
// pivot.
const LayoutCase LAYOUT_CASES[] = {
    {"CentredPoint", {.sizeDelta = {100, 50}}, {}, {1, 1}, {490, 935, 100, 50}},
    {"BottomLeftCorner",
     {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {10, 20}, .sizeDelta = {100, 50}},
     {}, {1, 1}, {10, 20, 100, 50}},
    {"TopRightCornerInset",
     {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-10, -20}, .sizeDelta = {100, 50}},
     {}, {1, 1}, {970, 1850, 100, 50}},
    {"StretchedWithMargins", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -60}}, {}, {1, 1},
     {20, 30, 1040, 1860}},
    {"TopBarStretchedAcross",
     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 200}}, {}, {1, 1},
     {0, 1720, 1080, 200}},
    {"PivotAtTopLeftOfACentredPoint", {.pivot = {0, 1}, .sizeDelta = {100, 100}}, {}, {1, 1}, {540, 860, 100, 100}},
    {"AnchoredPositionIsFromTheAnchorBoxAtThePivotFraction",
     {.anchorMin = {0.25f, 0}, .anchorMax = {0.75f, 0}, .pivot = {0, 0}, .anchoredPosition = {5, 5}, .sizeDelta = {0, 40}},
     {}, {1, 1}, {275, 5, 540, 40}},
    {"InsideAParentAtTheCorner",
     {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .sizeDelta = {20, 20}},
     RectSpec{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {100, 100}, .sizeDelta = {200, 200}},
     {1, 1}, {290, 290, 20, 20}},
    {"ParentScaleScalesAboutItsPivot",
     {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .sizeDelta = {10, 10}}, RectSpec{.sizeDelta = {100, 100}}, {2, 2},
     {630, 1050, 20, 20}},
    {"MirroredParentStillCoversItsArea",
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, RectSpec{.sizeDelta = {100, 100}}, {-1, 1},
     {490, 910, 100, 100}},
    {"NegativeSizeCollapsesToNothing", {.sizeDelta = {-50, 10}}, {}, {1, 1}, {540, 955, 0, 10}},
};

// gtest appends this name to the test's name, so case names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ObjectScaleScalesItsOwnRectAndChildren)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    // With its pivot at the bottom left, the panel grows from the canvas centre (540, 960), and
    // scaling leaves that corner in place.
    SceneObject* panel = MakeRect("Panel", canvas, {.pivot = {0, 0}, .sizeDelta = {100, 100}});
    panel->GetTransform().SetLocalScale({1.5f, 0.5f, 1});
    SceneObject* plain = world.CreateObject("Group", panel);  // no RectTransform: fills its parent
    SceneObject* icon = MakeRect("Icon", plain, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {10, 10}});

    ExpectRect(panel->GetComponent<RectTransform>()->CanvasRect(), {540, 960, 150, 50}, "panel");
    // The group passes on both the panel's area and its scale. The panel's top right corner is
    // (690, 1010), and the icon's 10 × 10 becomes 15 × 5 hanging from it, so it starts at (675,
    // 1005).
    ExpectRect(icon->GetComponent<RectTransform>()->CanvasRect(), {675, 1005, 15, 5}, "icon in the group");
}

TEST_F(UiTest, LocalPositionAndAnchoredPositionStayInSync)
{
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = MakeRect("Badge", canvas, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .anchoredPosition = {-50, -50}});
    auto* rt = o->GetComponent<RectTransform>();
    Transform& t = o->GetTransform();
    // Only z is meant to survive: this happens before the first layout, where anchoredPosition
    // wins over the transform's x and y.
    t.SetLocalPosition({0, 0, 3});

    // Layout writes the pivot's place relative to the canvas centre, and keeps z.
    rt->CanvasRect();
    // The anchor is the corner (1080, 1920), so the pivot is at (1030, 1870), which is (490, 910)
    // from the centre (540, 960).
    EXPECT_EQ(t.LocalPosition(), Vec3(490, 910, 3));

    // A move of the transform (a tween, say) is taken into anchoredPosition...
    t.SetLocalPosition({400, 800, 3});
    // Centre plus local position is (540 + 400, 960 + 800). Measured back from the corner anchor,
    // that is the (-140, -160) expected below.
    EXPECT_EQ(rt->CanvasRect().Center(), Vec2(940, 1760));
    EXPECT_EQ(rt->anchoredPosition, Vec2(-140, -160));

    // ...and a change of anchoredPosition moves the transform.
    rt->anchoredPosition = {-10, -10};
    EXPECT_EQ(rt->CanvasRect().Center(), Vec2(1070, 1910));
    // Asking for the rect is what writes the transform, so this check has to come after the
    // CanvasRect call above.
    EXPECT_EQ(t.LocalPosition(), Vec3(530, 950, 3));

    // A new screen size moves the anchor, and the transform follows.
    Screen::SetSize(540, 1920);  // canvas now 540 / 0.7071 wide
    rt->CanvasRect();
    float width = 540.0f / Canvas::ScaleFactorFor({540, 1920}, {1080, 1920}, 0.5f);
    // The scale is sqrt(0.5 × 1), about 0.7071, which makes the canvas about 763.7 units wide. The
    // badge sits 10 units in from the right edge, so about 371.8 from the centre.
    EXPECT_NEAR(t.LocalPosition().x, width / 2 - 10, 1e-3f);
    // The transform moved because the anchor did, and that must not be read back as a move made by
    // the game, or the badge would drift on each resize.
    EXPECT_EQ(rt->anchoredPosition, Vec2(-10, -10));
}

// ---- canvas groups ----

struct GroupCase {
    // Outer is the group on the dialog and inner the one on the panel inside it. The inner group's
    // interactable and blocksRaycasts are never set by a case, so any lock comes from the outer
    // one.
    const char* name;
    float outerAlpha;
    float innerAlpha;
    bool innerIgnoresParents;
    bool innerEnabled;
    bool outerInteractable;
    bool outerBlocks;
    float alpha;  // expected for the leaf
    bool interactable;
    bool blocks;
};

class CanvasGroupTest : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupTest, GroupsMultiplyDownTheHierarchy)
{
    const GroupCase& c = GetParam();
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* dialog = MakeRect("Dialog", canvas, {.sizeDelta = {600, 600}});
    SceneObject* panel = MakeRect("Panel", dialog, {.sizeDelta = {500, 500}});
    SceneObject* leaf = MakeImage("Leaf", panel, {0, 0});
    // Half alpha on the image itself keeps its own colour apart from the group product: a check
    // that mixed the two up would be off by a factor of two.
    leaf->GetComponent<Image>()->color = Color{1, 1, 1, 0.5f};
    auto* outer = dialog->AddComponent<CanvasGroup>();
    outer->alpha = c.outerAlpha;
    outer->interactable = c.outerInteractable;
    outer->blocksRaycasts = c.outerBlocks;
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->alpha = c.innerAlpha;
    inner->ignoreParentGroups = c.innerIgnoresParents;
    inner->SetEnabled(c.innerEnabled);

    // Only the groups count here; the leaf's own 0.5 is not part of the effective alpha.
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*leaf), c.alpha, 1e-6f);
    EXPECT_EQ(CanvasGroup::IsInteractable(*leaf), c.interactable);
    EXPECT_EQ(CanvasGroup::BlocksRaycasts(*leaf), c.blocks);

    // The draw list agrees, and multiplies the image's own alpha in.
    auto layers = UiLayer::Collect();
    ASSERT_EQ(layers.size(), 1u);
    // Dialog and panel have no graphic, so the leaf is the one item. It is expected even in the
    // case with alpha 0: a fully faded image stays in the list.
    ASSERT_EQ(layers[0].items.size(), 1u);
    const UiDrawItem& item = layers[0].items[0];
    EXPECT_NEAR(item.color.a, 0.5f * c.alpha, 1e-6f);
    EXPECT_NEAR(item.multiplier.a, c.alpha, 1e-6f);
    EXPECT_EQ(item.interactable, c.interactable);
    EXPECT_EQ(item.raycastable, c.blocks);
}

// Multiplied gives 0.5 × 0.4 = 0.2. An inner group that ignores its parents escapes the outer fade
// and the outer locks alike, leaving 0.4 and both flags true. A disabled inner group drops out of
// the product, leaving 0.5. For 2 and -1 the result must be 0, not -2.
const GroupCase GROUP_CASES[] = {
    {"NoFade", 1, 1, false, true, true, true, 1, true, true},
    {"Multiplied", 0.5f, 0.4f, false, true, true, true, 0.2f, true, true},
    {"OuterZeroHidesAll", 0, 1, false, true, true, true, 0, true, true},
    {"InnerIgnoresTheOuterFade", 0.5f, 0.4f, true, true, false, false, 0.4f, true, true},
    {"DisabledInnerCountsForNothing", 0.5f, 0.4f, false, false, true, true, 0.5f, true, true},
    {"OuterLocksEverythingBelow", 1, 1, false, true, false, false, 1, false, false},
    {"OutOfRangeAlphaIsClamped", 2.0f, -1.0f, false, true, true, true, 0, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CanvasGroupTest, ::testing::ValuesIn(GROUP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Canvases are made in the order 10, -3, 0, so creation order cannot pass for sorting. Within a
// canvas a parent comes before its children, and these before the parent's next sibling: B1, B1a,
// B2.
TEST_F(UiTest, DrawOrderIsSortingOrderThenHierarchy)
{
    SceneObject* top = MakeCanvas("Top", 10);
    SceneObject* bottom = MakeCanvas("Bottom", -3);
    SceneObject* middle = MakeCanvas("Middle", 0);
    MakeImage("T", top, {0, 0});
    SceneObject* b1 = MakeImage("B1", bottom, {0, 0});
    MakeImage("B1a", b1, {0, 0});
    MakeImage("B2", bottom, {0, 0});
    SceneObject* inactive = MakeImage("Hidden", middle, {0, 0});
    inactive->SetActive(false);
    MakeImage("M", middle, {0, 0});

    std::vector<std::string> order;
    for (auto& layer : UiLayer::Collect())
        for (auto& item : layer.items) order.push_back(item.object->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "B1a", "B2", "M", "T"}));
}

// Collecting again after the hierarchy changed, including the changes that only mark
// something for destruction at the end of the frame.
TEST_F(UiTest, EachCollectSeesTheCanvasesAsTheyAreNow)
{
    SceneObject* outer = MakeCanvas("Outer");
    MakeImage("O", outer, {0, 0});
    // Nested with the same order and no overrideSorting, so its image is drawn within the outer
    // canvas, after O.
    SceneObject* inner = MakeCanvas("Inner", 0, outer);
    MakeImage("I", inner, {0, 0});
    auto drawn = [] {
        std::vector<std::string> names;
        for (auto& layer : UiLayer::Collect())
            for (auto& item : layer.items) names.push_back(item.object->Name());
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(drawn(), (V{"O", "I"}));
    // Nothing changed since the last call, so a repeated collect must give the same list.
    EXPECT_EQ(drawn(), (V{"O", "I"}));
    outer->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(drawn(), V{}) << "a disabled canvas hides the canvases under it";
    outer->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(drawn(), (V{"O", "I"}));
    // No frame runs before the next collect, so a canvas that is only marked for destruction must
    // already be left out. Inner then has no canvas above it and stands alone.
    world.Destroy(outer->GetComponent<Canvas>());
    EXPECT_EQ(drawn(), V{"I"}) << "without its canvas the outer object's images are not UI";
    SceneObject* late = MakeCanvas("Late", 5);
    MakeImage("L", late, {0, 0});
    EXPECT_EQ(drawn(), (V{"I", "L"}));
    // Inner is a child of this object and goes with it, again before any frame has run.
    world.Destroy(outer);
    EXPECT_EQ(drawn(), V{"L"});
    // The frame carries out the pending destruction, which must not alter the list.
    world.RunHeadlessFrame();
    EXPECT_EQ(drawn(), V{"L"});
}

}  // namespace

namespace {

// Canvases are found from the canvases themselves, not by walking every object: the layers
// still come in walk order (the active scene's roots, depth first, then the persistent
// scene), only the first canvas on each path starts a layer, and a canvas under an inactive
// object, or on an object that is not in the world's scenes, is no layer at all.
TEST_F(UiTest, CanvasesAreLayersInWalkOrderWhereverTheySit)
{
    // Reads the layers rather than their items, because the canvases here hold no images; an empty
    // canvas still gives a layer.
    auto layerNames = [] {
        std::vector<std::string> names;
        for (auto& layer : UiLayer::Collect()) names.push_back(layer.canvas->GetSceneObject().Name());
        return names;
    };
    // Made first but moved to the persistent scene below, so it must come last despite its age.
    // The canvases all have order 0, which leaves walk order to decide.
    SceneObject* kept = world.CreateObject("Kept");
    MakeCanvas("KeptCanvas", 0, kept);
    world.DontDestroyOnLoad(kept);
    SceneObject* first = world.CreateObject("First");
    SceneObject* deep = world.CreateObject("Deep", world.CreateObject("Middle", first));
    MakeCanvas("DeepCanvas", 0, deep);
    SceneObject* outer = MakeCanvas("Outer", 0, first);
    MakeCanvas("Nested", 0, outer);
    SceneObject* hidden = world.CreateObject("Hidden");
    MakeCanvas("HiddenCanvas", 0, hidden);
    hidden->SetActive(false);
    MakeCanvas("Last");
    // Built without the world, so it belongs to no scene, though its canvas component exists like
    // the others.
    auto loose = std::make_unique<SceneObject>("Loose");
    loose->AddComponent<Canvas>();

    using V = std::vector<std::string>;
    EXPECT_EQ(layerNames(), (V{"DeepCanvas", "Outer", "Last", "KeptCanvas"}));
    hidden->SetActive(true);
    // Deep becomes the newest root of the active scene, so its canvas moves from first place to
    // after Last, still ahead of the persistent scene.
    deep->SetParent(nullptr);
    EXPECT_EQ(layerNames(), (V{"Outer", "HiddenCanvas", "Last", "DeepCanvas", "KeptCanvas"}));
    world.Destroy(outer->GetComponent<Canvas>());
    // Nested takes the place Outer had, since the walk reaches it through First.
    EXPECT_EQ(layerNames(), (V{"Nested", "HiddenCanvas", "Last", "DeepCanvas", "KeptCanvas"}))
        << "with the outer canvas going, the one nested in it is a layer of its own";
}

}  // namespace
