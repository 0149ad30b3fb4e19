// The background is left out only when the ground and backdrop boxes surely fill the view:
// every pixel centre behind a box face the near and far planes keep. Geometry alone, no GL.

#include "engine/render/src/ViewCover.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Mat4;
using engine::Vec3;

Mat4 BoxAt(Vec3 centre, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), centre), size); }

// The game's window and lens: 540 × 960, 60° high, looking down +z from the origin. At a depth
// of 10 the view is about ±3.25 wide and ±5.77 high, a pixel about 0.012 across.
engine::render::ViewRays GameView()
{
    engine::render::ViewRays v;
    v.tanHalfFovY = 0.57735f;
    v.aspect = 540.0f / 960.0f;
    v.nearClip = 0.3f;
    v.farClip = 400.0f;
    v.width = 540;
    v.height = 960;
    return v;
}

TEST(ViewCover, OnlyBoxesThatSurelyFillTheViewHideTheBackground)
{
    struct Case {
        std::string what;
        std::vector<Mat4> boxes;
        bool covered;
    };
    const Mat4 wall = BoxAt({0, 0, 10.5f}, {20, 20, 1});
    const std::vector<Case> cases{
        {"a wall in front, wider and taller than the view", {wall}, true},
        {"no boxes", {}, false},
        {"a wall a little narrower than the view", {BoxAt({0, 0, 10.5f}, {6.3f, 20, 1})}, false},
        {"the eye inside the box (its inside faces are culled)", {BoxAt({0, 0, 0}, {50, 50, 50})}, false},
        {"a wall cut by the near plane", {BoxAt({0, 0, 0.2f}, {20, 20, 0.3f})}, false},
        {"a wall beyond the far plane", {BoxAt({0, 0, 420}, {2000, 2000, 10})}, false},
        {"a wall just inside the far plane, where the depth buffer cannot tell it from the background",
         {BoxAt({0, 0, 390}, {2000, 2000, 10})}, false},
        {"a squashed box (no volume) in front of nothing", {BoxAt({0, 0, 10}, {20, 20, 0})}, false},
        {"a mirrored wall (its faces drawn inside out)", {BoxAt({0, 0, 10.5f}, {-20, 20, 1})}, false},
        {"a ground under a far wall, the wall standing on it",
         {BoxAt({0, -3, 50}, {200, 2, 100}), BoxAt({0, 40, 99}, {200, 100, 2})}, true},
        {"a squashed box does not spoil the ones that cover", {wall, BoxAt({0, 0, 5}, {0, 0, 0})}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::render::BoxesCoverView(c.boxes, GameView()), c.covered) << c.what;
}

TEST(ViewCover, BoxesMeetingEdgeToEdgeAreTestedDownToThePixelCentres)
{
    // Two walls meeting at the middle row of a small window (54 × 96): the cells across the
    // seam are split down to pixels, whose centres fall on one side or the other; a gap of a
    // pixel and a half between the walls leaves a row of centres open.
    engine::render::ViewRays v = GameView();
    v.width = 54;
    v.height = 96;
    const float pixel = 2.0f * 10.0f * v.tanHalfFovY / 96.0f;  // at the walls' front faces
    EXPECT_TRUE(engine::render::BoxesCoverView({BoxAt({0, 5, 10.5f}, {20, 10, 1}), BoxAt({0, -5, 10.5f}, {20, 10, 1})}, v));
    const float open = 0.75f * pixel;
    EXPECT_FALSE(engine::render::BoxesCoverView(
        {BoxAt({0, 5 + open, 10.5f}, {20, 10, 1}), BoxAt({0, -5 - open, 10.5f}, {20, 10, 1})}, v));
    // In the game's window the same seam is too long to follow: the answer is "not sure".
    EXPECT_FALSE(engine::render::BoxesCoverView({BoxAt({0, 5, 10.5f}, {20, 10, 1}), BoxAt({0, -5, 10.5f}, {20, 10, 1})},
                                                GameView()));
}

TEST(ViewCover, TurnedViewsAndBoxesAreSeenTheSame)
{
    // The first case turned about the vertical by 40°: the view and the wall together.
    const Mat4 turn = glm::rotate(Mat4(1.0f), glm::radians(40.0f), Vec3(0, 1, 0));
    engine::render::ViewRays v = GameView();
    v.eye = Vec3(3, 1, -2);
    v.forward = Vec3(turn * engine::Vec4(0, 0, 1, 0));
    v.right = Vec3(turn * engine::Vec4(1, 0, 0, 0));
    const Mat4 wall = glm::translate(Mat4(1.0f), v.eye) * turn * BoxAt({0, 0, 10.5f}, {20, 20, 1});
    EXPECT_TRUE(engine::render::BoxesCoverView({wall}, v));
    // Turned a further 40° away, the wall leaves part of the view open.
    const Mat4 more = glm::rotate(Mat4(1.0f), glm::radians(40.0f), Vec3(0, 1, 0));
    v.forward = Vec3(more * engine::Vec4(v.forward, 0));
    v.right = Vec3(more * engine::Vec4(v.right, 0));
    EXPECT_FALSE(engine::render::BoxesCoverView({wall}, v));
}

TEST(BoxOccluders, ARegionIsHiddenOnlyWhenEveryPointIsBehindAFaceTheViewKeeps)
{
    // The game's course from the side: a ground whose top face is at y = 0, a backdrop wall
    // standing on it at x = -60 (front face at x = -59), the eye above the ground looking at
    // the wall. A hill's lower half is the region below y = 0.
    const Mat4 ground = BoxAt({-11, -0.5f, 50}, {102, 1, 400});  // x -62 to 40, top at 0
    const Mat4 wall = BoxAt({-60, 20, 50}, {2, 60, 400});         // front face at x = -59
    const Vec3 eye(10, 8, 0), forward(-1, 0, 0);
    const engine::render::BoxOccluders course({ground, wall}, eye, forward, 0.3f);
    struct Case {
        std::string what;
        Vec3 lo, hi;
        bool hidden;
    };
    const std::vector<Case> cases{
        {"a hill's lower half well inside the ground's top", {-40, -10, 20}, {-20, 0, 40}, true},
        {"the same reaching a little above the top face", {-40, -10, 20}, {-20, 0.05f, 40}, false},
        {"reaching past the ground's edge, the rest behind the wall", {-70, -10, 20}, {-30, 0, 40}, true},
        {"reaching past the ground's side where nothing stands", {-40, -10, 340}, {-20, 0, 360}, false},
        {"wholly behind the wall", {-80, 5, 20}, {-62, 30, 40}, true},
        {"above the ground, in front of the wall", {-40, 1, 20}, {-20, 5, 40}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(course.Hide(c.lo, c.hi), c.hidden) << c.what;

    const Vec3 lo(-40, -10, 20), hi(-20, 0, 40);
    // From below the ground the top face is culled: nothing under it is hidden.
    EXPECT_FALSE(engine::render::BoxOccluders({ground}, Vec3(10, -8, 0), forward, 0.3f).Hide(lo, hi));
    // A mirrored ground draws its faces inside out and hides nothing.
    EXPECT_FALSE(engine::render::BoxOccluders({glm::scale(ground, Vec3(-1, 1, 1))}, eye, forward, 0.3f).Hide(lo, hi));
    // The face where the way to the region crosses it must lie beyond the near plane.
    const Vec3 close(-30, 0.2f, 30);
    EXPECT_TRUE(engine::render::BoxOccluders({ground}, close, Vec3(0, -1, 0), 0.1f).Hide({-31, -5, 29}, {-29, 0, 31}));
    EXPECT_FALSE(engine::render::BoxOccluders({ground}, close, Vec3(0, -1, 0), 0.3f).Hide({-31, -5, 29}, {-29, 0, 31}));
    EXPECT_FALSE(engine::render::BoxOccluders({}, eye, forward, 0.3f).Hide(lo, hi));
}

}  // namespace
