// Sprites, images and texts: loading, fills, aspect, rich text, and a UI scene file read
// through the registered fields.

#include "UiFixture.h"

#include "engine/core/Resources.h"

using namespace engine;
using testing_support::LogRecorder;
using springline_test::UiTest;

namespace {

// Checks what sprites, images and texts hold and compute, without rendering a frame to compare.
// Tests that need a world, a canvas or scene files use the UiTest fixture, while the geometry and
// text tests build a bare Image or Text and call its functions directly. Faulty input is followed
// through the log: a recorder is set up first, then the load or assignment is made, and the error
// text is searched for the path at fault. The last test joins the parts, going from a scene file
// through its components to a click and the collected draw layers.
TEST_F(UiTest, SpriteLoadsItsPixelsFromPng)
{
    auto s = Resources::Load<Sprite>("Images/Swatch");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 2);
    // Four bytes per pixel, rows packed without padding. The size is asserted first because the
    // lambda below indexes into this data.
    ASSERT_EQ(s->Pixels().size(), 4u * 2u * 4u);
    // The bytes are widened to int so that a mismatch prints as plain numbers.
    auto rgba = [&](int x, int y) {
        const uint8_t* p = s->PixelAt(x, y);
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(rgba(0, 0), (std::vector<int>{255, 0, 0, 255}));   // top row: red, then half-clear blue
    EXPECT_EQ(rgba(3, 0), (std::vector<int>{0, 0, 255, 128}));
    EXPECT_EQ(rgba(1, 1), (std::vector<int>{0, 255, 0, 255}));   // bottom row: green
}

// One sprite that cannot be loaded, with the words its error must contain next to the path.
struct BadSpriteCase {
    const char* path;
    const char* mustSay;
};

TEST_F(UiTest, ImageWithABadSpriteReportsAndGoesOnWithout)
{
    const BadSpriteCase cases[] = {{"Images/DoesNotExist", "missing resource"}, {"Images/Broken", "not a readable PNG"}};
    SceneObject* canvas = MakeCanvas("Canvas");
    for (auto& c : cases) {
        SceneObject* o = MakeImage("Icon", canvas, {0, 0});
        auto* image = o->GetComponent<Image>();
        // A new recorder for every case, so that an error from the previous sprite cannot satisfy
        // this one's check.
        LogRecorder log;
        EXPECT_FALSE(image->SetSprite(c.path));
        EXPECT_EQ(image->sprite, nullptr);
        EXPECT_TRUE(log.HasError({c.path, c.mustSay})) << log.AllErrors();
        // Still drawn, as a plain rect, and still hit.
        auto layers = UiLayer::Collect();
        // Asserted, since the next line reads the first layer.
        ASSERT_FALSE(layers.empty());
        EXPECT_EQ(layers[0].items.back().image, image);
        EXPECT_EQ(UiLayer::RaycastObject(Centre()), o);
        world.Destroy(o);
        // Destruction takes effect at the end of a frame. Without this one the old icon would
        // still be on the canvas when the next case collects its layers.
        world.RunHeadlessFrame();
    }
}

TEST_F(UiTest, SceneWithAMissingSpriteNamesTheFileAndLoadsTheRest)
{
    // Must exist before the load, as the error is logged while the scene is being read.
    LogRecorder log;
    world.LoadSceneNow("BrokenSprite");
    // The message has to name both the scene file and the missing sprite, so that the faulty entry
    // can be found from the log.
    EXPECT_TRUE(log.HasError({"Scenes/BrokenSprite.json:", "Images/Nope"})) << log.AllErrors();
    SceneObject* icon = world.Find("Icon");
    ASSERT_NE(icon, nullptr);
    auto* image = icon->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1})) << "the other fields are still read";
}

TEST(ImageGeometryTest, LinearFillsKeepTheirShareFromTheOrigin)
{
    struct Case {
        EFillMethod method;
        int origin;
        float amount;
        Rect fraction;
    };
    // Origin 0 keeps the share at the low end and origin 1 at the high end: a quarter from the
    // right starts at x = 1 - 0.25 = 0.75, and 0.6 from the top starts at y = 0.4. Amounts outside
    // 0 to 1 are clamped, so 1.7 fills everything and -1 leaves zero width. A radial fill reports
    // the whole rect, because its slice is not a rectangle; FillContains decides that one.
    const Case cases[] = {
        {EFillMethod::HORIZONTAL, 0, 0.25f, {0, 0, 0.25f, 1}},    {EFillMethod::HORIZONTAL, 1, 0.25f, {0.75f, 0, 0.25f, 1}},
        {EFillMethod::VERTICAL, 0, 0.6f, {0, 0, 1, 0.6f}},        {EFillMethod::VERTICAL, 1, 0.6f, {0, 0.4f, 1, 0.6f}},
        {EFillMethod::HORIZONTAL, 0, 1.7f, {0, 0, 1, 1}},         {EFillMethod::HORIZONTAL, 0, -1, {0, 0, 0, 1}},
        {EFillMethod::RADIAL_360, 0, 0.5f, {0, 0, 1, 1}},
    };
    for (auto& c : cases) {
        Image image;
        image.type = EImageType::FILLED;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        Rect f = image.FillFraction();
        EXPECT_NEAR(f.x, c.fraction.x, 1e-6f);
        EXPECT_NEAR(f.y, c.fraction.y, 1e-6f);
        EXPECT_NEAR(f.width, c.fraction.width, 1e-6f);
        EXPECT_NEAR(f.height, c.fraction.height, 1e-6f);
    }
    Image simple;
    simple.fillAmount = 0.1f;
    EXPECT_EQ(simple.FillFraction(), (Rect{0, 0, 1, 1})) << "a SIMPLE image ignores the fill";
}

TEST(ImageGeometryTest, RadialFillCoversItsSliceFromTheOrigin)
{
    // Origin 2 starts at the top, 0 at the bottom and 1 at the right. Clockwise from the bottom
    // sweeps the left side first, so half a fill covers (-30, 10) but not (30, 10).
    // Counter-clockwise from the right, three quarters cover 0 to 270 degrees: (-10, 40) lies at
    // about 104 and is inside, (10, -40) at about 284 and is outside.
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        Vec2 point;  // offset from the centre of a 100 × 100 rect
        bool covered;
    };
    // A quarter fill from the top: clockwise covers the top-right, counter-clockwise the top-left.
    const Case cases[] = {
        {2, true, 0.25f, {20, 40}, true},    {2, true, 0.25f, {-20, 40}, false},  {2, false, 0.25f, {-20, 40}, true},
        {2, false, 0.25f, {20, 40}, false},  {0, true, 0.5f, {-30, 10}, true},    {0, true, 0.5f, {30, 10}, false},
        {1, false, 0.75f, {10, -40}, false}, {1, false, 0.75f, {-10, 40}, true}, {3, true, 1.0f, {30, -30}, true},
        {3, true, 0.0f, {30, -30}, false},
    };
    Rect r{0, 0, 100, 100};
    for (auto& c : cases) {
        Image image;
        image.type = EImageType::FILLED;
        image.fillMethod = EFillMethod::RADIAL_360;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        // The offset is added to the centre to give a point in the rect's own coordinates: (20,
        // 40) becomes (70, 90), with y growing upwards.
        EXPECT_EQ(image.FillContains(r, r.Center() + c.point), c.covered)
            << "origin " << c.origin << (c.clockwise ? " cw " : " ccw ") << c.amount << " at " << c.point.x << ","
            << c.point.y;
    }
}

TEST(ImageGeometryTest, PreserveAspectFitsTheSpriteKeepingThePivot)
{
    Image image;
    // 4 × 2 pixels of four bytes make the 32, and give the sprite a 2:1 shape.
    image.sprite = Sprite::FromPixels(4, 2, std::vector<uint8_t>(32, 255));
    image.preserveAspect = true;
    // The full width of 100 allows a height of 50. The 50 left over is shared out by the pivot:
    // 0.5 puts 25 below the image, and a pivot of 0 on the next line puts none.
    EXPECT_EQ(image.DrawRect({0, 0, 100, 100}, {0.5f, 0.5f}), (Rect{0, 25, 100, 50}));
    EXPECT_EQ(image.DrawRect({0, 0, 100, 100}, {0.5f, 0.0f}), (Rect{0, 0, 100, 50}));
    // Here the height is the limit: 100 high gives 200 wide, and a pivot of 1 puts the spare 200
    // on the left.
    EXPECT_EQ(image.DrawRect({0, 0, 400, 100}, {1.0f, 0.5f}), (Rect{200, 0, 200, 100}));
    image.preserveAspect = false;
    EXPECT_EQ(image.DrawRect({0, 0, 400, 100}, {1.0f, 0.5f}), (Rect{0, 0, 400, 100}));
}

// The runs list text, colour and size, then bold and italic, which are left out where they are
// false.
struct RichCase {
    const char* name;
    const char* source;
    std::vector<TextRun> runs;
};

const Color WHITE{1, 1, 1, 1};
const Color HALF_WHITE{1, 1, 1, 0.5f};
// Hex 80 is 128 of 255, about 0.502. The half-transparent white above would miss the 1e-6
// tolerance.
const Color WHITE_80{1, 1, 1, 128.0f / 255.0f};
// Hex cc is 204, and 204 / 255 = 0.8.
const Color GOLD{1, 0.8f, 0, 1};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, ParsesIntoStyledRuns)
{
    // White and 40 are the base style, which a run keeps wherever no tag overrides it.
    auto runs = Text::ParseRichText(GetParam().source, WHITE, 40);
    // Asserted, because the loop below indexes the expected runs by the parsed count.
    ASSERT_EQ(runs.size(), GetParam().runs.size()) << GetParam().source;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& got = runs[i];
        const TextRun& want = GetParam().runs[i];
        EXPECT_EQ(got.text, want.text) << "run " << i;
        EXPECT_NEAR(got.color.r, want.color.r, 1e-6f) << "run " << i;
        EXPECT_NEAR(got.color.g, want.color.g, 1e-6f) << "run " << i;
        EXPECT_NEAR(got.color.b, want.color.b, 1e-6f) << "run " << i;
        EXPECT_NEAR(got.color.a, want.color.a, 1e-6f) << "run " << i;
        EXPECT_EQ(got.size, want.size) << "run " << i;
        EXPECT_EQ(got.bold, want.bold) << "run " << i;
        EXPECT_EQ(got.italic, want.italic) << "run " << i;
    }
}

// Tags nest, and closing one returns to the style outside it: "WIN" is bold at 80, and the "!"
// after both closing tags is plain at 40 again. Unknown tags, bad values and stray closing tags
// stay in the text as written and do not split the run, while a valid tag left open applies up to
// the end of the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(
        RichCase{"Plain", "LEVEL 12", {{"LEVEL 12", WHITE, 40}}},
        RichCase{"Colour", "Get <color=#ffcc00>500</color> coins",
                 {{"Get ", WHITE, 40}, {"500", GOLD, 40}, {" coins", WHITE, 40}}},
        RichCase{"ColourWithAlphaAndName", "<color=#ffffff80>a</color><color=red>b</color>",
                 {{"a", WHITE_80, 40}, {"b", {1, 0, 0, 1}, 40}}},
        RichCase{"NestedBoldAndSize", "<b>BIG <size=80>WIN</size></b>!",
                 {{"BIG ", WHITE, 40, true}, {"WIN", WHITE, 80, true}, {"!", WHITE, 40}}},
        RichCase{"ItalicQuotedSize", "<i><size=\"20\">x</size></i>", {{"x", WHITE, 20, false, true}}},
        RichCase{"UnknownTagStaysText", "a <u>b</u> c", {{"a <u>b</u> c", WHITE, 40}}},
        RichCase{"BadValuesStayText", "<color=#12>x</color><size=-3>y", {{"<color=#12>x</color><size=-3>y", WHITE, 40}}},
        RichCase{"StrayCloseAndOpenBracket", "</b>1 < 2", {{"</b>1 < 2", WHITE, 40}}},
        RichCase{"UnclosedTagRunsToTheEnd", "<b>go", {{"go", WHITE, 40, true}}},
        RichCase{"Utf8IsKeptWhole", "Привет <b>世界</b>", {{"Привет ", WHITE, 40}, {"世界", WHITE, 40, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, RichTextOffGivesTheStringAsItIs)
{
    Text t;
    t.text = "<b>x</b>";
    t.richText = false;
    // Asserted before the first run is read.
    ASSERT_EQ(t.Runs().size(), 1u);
    EXPECT_EQ(t.Runs()[0].text, "<b>x</b>");
    t.richText = true;
    EXPECT_EQ(t.PlainText(), "x");
    t.color = HALF_WHITE;
    t.text = "<color=#ffcc00>x</color>";
    // The tag's colour is opaque, so the 0.5 can come from nowhere but the text's own colour.
    EXPECT_NEAR(t.Runs()[0].color.a, 0.5f, 1e-6f) << "the text's alpha fades coloured runs too";
}

// x runs from 0 at the left to 1 at the right, and y from 0 at the bottom to 1 at the top, so the
// upper left is (0, 1).
TEST(TextTest, AlignmentFractions)
{
    EXPECT_EQ(Text::AlignmentFraction(ETextAnchor::UPPER_LEFT), Vec2(0, 1));
    EXPECT_EQ(Text::AlignmentFraction(ETextAnchor::MIDDLE_CENTER), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Text::AlignmentFraction(ETextAnchor::LOWER_RIGHT), Vec2(1, 0));
}

TEST_F(UiTest, UiSceneLoadsByFieldNamesAndItsButtonClicks)
{
    LogRecorder log;
    ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
    // Checked right after the load, so that a logged problem is reported before the field checks
    // that it may explain.
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();

    SceneObject* canvasObject = world.Find("MenuCanvas");
    ASSERT_NE(canvasObject, nullptr);
    auto* canvas = canvasObject->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, ERenderMode::SCREEN_SPACE_CAMERA);
    EXPECT_EQ(canvas->planeDistance, 10);
    EXPECT_EQ(canvas->sortingOrder, 3);

    auto* timer = world.Find("Timer")->GetComponent<Image>();
    EXPECT_EQ(timer->type, EImageType::FILLED);
    EXPECT_EQ(timer->fillMethod, EFillMethod::RADIAL_360);
    EXPECT_EQ(timer->fillOrigin, 2);
    EXPECT_FALSE(timer->fillClockwise);
    EXPECT_TRUE(timer->preserveAspect);

    auto* label = world.Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, ETextAnchor::MIDDLE_CENTER);
    EXPECT_EQ(label->fontSize, 64);
    // Compared without markup, so the check does not depend on how the scene styles the label.
    EXPECT_EQ(label->PlainText(), "PLAY NOW");

    SceneObject* play = world.Find("PlayButton");
    EXPECT_NE(play->GetComponent<Image>()->sprite, nullptr);
    auto* button = play->GetComponent<Button>();
    int clicked = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicked; });

    // At the bottom centre, 200 up, 400 × 160, on a 540 × 960 screen: half of that.
    Screen::SetSize(540, 960);
    auto centre = ui::ScreenCenter(*play);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 270, 1e-3f);
    EXPECT_NEAR(centre->y, 140, 1e-3f);
    // Finds the button by its object name, and the click must reach the subscriber exactly once.
    EXPECT_TRUE(ui::ClickObject("PlayButton"));
    EXPECT_EQ(clicked, 1);

    // The panel's group fades everything under it.
    auto layers = UiLayer::Collect();
    ASSERT_EQ(layers.size(), 1u);
    // The layer carries the sorting order read from the canvas above.
    EXPECT_EQ(layers[0].sortingOrder, 3);
    for (auto& item : layers[0].items) EXPECT_NEAR(item.multiplier.a, 0.5f, 1e-6f) << item.object->Name();
}

}  // namespace
