// skinshots: the pictures of the skin buttons, drawn from the skin templates themselves, so
// a button and the character it stands for never disagree. Each skin is instantiated in a
// headless world in its idle pose and its primitives are rasterised on the CPU: seen from
// the front and a little from the right and above, lit by one soft light, with a dark
// outline, on a transparent background. No window or GPU is needed, so the build draws them
// anywhere.
//
//   skinshots CONTENT_DIR OUT_DIR      writes OUT_DIR/SkinPicture_01.png ... _12.png

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/DataFolder.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/PngWriter.h"
#include "engine/visual/PrimitiveMesh.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Skins are numbered from 1 to this, and each needs its template: the run stops at the first that
// cannot be loaded.
constexpr int SKIN_COUNT = 12;
constexpr int WIDTH = 260;   // the picture area of a skin button
constexpr int HEIGHT = 200;
// Samples per output pixel along each axis, so drawing happens at 780 by 600. It also serves as
// the outline radius, which keeps the rim about one output pixel wide whatever the value.
constexpr int SUPERSAMPLE = 3;
constexpr float VIEW_YAW = 25.0f;   // degrees to the character's right
constexpr float VIEW_PITCH = 8.0f;  // degrees from above
constexpr float MARGIN = 0.06f;     // of the picture height, above and below the figure

// Three parallel row-major arrays, indexed y * w + x. Depth starts at the largest float so that
// the first surface to reach a sample wins; smaller depth is nearer the eye.
struct Canvas {
    int w, h;
    std::vector<float> depth;
    std::vector<Vec3> color;
    std::vector<bool> covered;
    Canvas(int width, int height)
        : w(width), h(height), depth(static_cast<size_t>(width) * height, std::numeric_limits<float>::max()),
          color(static_cast<size_t>(width) * height, Vec3(0.0f)), covered(static_cast<size_t>(width) * height, false)
    {
    }
};

// An orthographic camera. right, up and forward must be unit length and mutually perpendicular,
// because ToView projects with plain dot products.
struct View {
    Vec3 centre, right, up, forward;
    float scale;  // pixels per metre
    // Leaves scale out, so results stay in world units: DrawSkin measures the figure with it
    // before a scale is known, and depths can be compared in metres.
    Vec3 ToView(const Vec3& p) const
    {
        Vec3 d = p - centre;
        return {glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward)};
    }
};

// Expects a unit normal turned towards the eye. The light sits above and to the left of the
// viewer. A surface squarely facing the eye gets a diffuse term of about 0.61, so its base colour
// is multiplied by about 0.88; one facing the light reaches 1.12, which is why the result is
// clamped. The rim term adds up to 0.12 where the surface turns edge-on.
Vec3 Shade(const Vec3& base, const Vec3& normal, const View& view)
{
    const Vec3 light = glm::normalize(-view.forward * 0.6f + view.up * 0.7f - view.right * 0.35f);
    const float diffuse = std::max(0.0f, glm::dot(normal, light));
    const float rim = std::pow(1.0f - std::max(0.0f, glm::dot(normal, -view.forward)), 3.0f);
    Vec3 c = base * (0.5f + 0.62f * diffuse) + Vec3(rim * 0.12f);
    return glm::clamp(c, Vec3(0.0f), Vec3(1.0f));
}

void DrawTriangle(Canvas& canvas, const View& view, const Vec3 p[3], const Vec3 n[3], const Vec3& base)
{
    float sx[3], sy[3], sz[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 v = view.ToView(p[i]);
        sx[i] = canvas.w * 0.5f + v.x * view.scale;
        // Rows count downwards while the view's up axis points upwards, hence the minus.
        sy[i] = canvas.h * 0.5f - v.y * view.scale;
        sz[i] = v.z;
    }
    // Twice the signed area. Dividing the weights by it, sign included, makes them positive inside
    // the triangle for either winding, so no face is culled. Edge-on triangles are dropped to
    // avoid dividing by zero.
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::abs(area) < 1e-8f) return;
    // The bounding box is clipped to the canvas; a triangle wholly outside gives an empty range
    // and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(canvas.w - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(canvas.h - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
            float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
            float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // Without perspective, depth varies linearly across the triangle, so the screen
            // weights interpolate it exactly.
            const float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
            const size_t i = static_cast<size_t>(y) * canvas.w + x;
            if (z >= canvas.depth[i]) continue;
            Vec3 normal = w0 * n[0] + w1 * n[1] + w2 * n[2];
            const float len = glm::length(normal);
            // Opposed corner normals can cancel out; facing the eye is the fallback, since
            // normalising a zero vector would give NaN.
            normal = len > 1e-6f ? normal / len : -view.forward;
            if (glm::dot(normal, view.forward) > 0) normal = -normal;  // inside of an open shape
            canvas.depth[i] = z;
            canvas.color[i] = Shade(base, normal, view);
            canvas.covered[i] = true;
        }
}

void DrawRenderer(Canvas& canvas, const View& view, const engine::MeshRenderer& renderer)
{
    const engine::MeshGeometry& geometry = engine::PrimitiveGeometry(renderer.mesh);
    const engine::Mat4 model = renderer.GetSceneObject().GetTransform().LocalToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    const Vec3 base(renderer.color.r, renderer.color.g, renderer.color.b);
    // Written as t + 2 < size so that an empty index list cannot underflow and a trailing
    // incomplete triangle is ignored.
    for (size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
        Vec3 p[3], n[3];
        for (int k = 0; k < 3; ++k) {
            const engine::MeshVertex& v = geometry.vertices[geometry.indices[t + k]];
            p[k] = Vec3(model * glm::vec4(v.position, 1.0f));
            n[k] = glm::normalize(normalMatrix * v.normal);
        }
        DrawTriangle(canvas, view, p, n, base);
    }
}

// A dark rim where the figure meets the background or a clearly nearer part.
void Outline(Canvas& canvas, int radius)
{
    const Vec3 ink(0.10f, 0.13f, 0.22f);
    // Results go into copies while the tests read the untouched canvas; inking in place would let
    // new rim samples count as figure and spread the rim across the picture.
    std::vector<Vec3> out = canvas.color;
    std::vector<bool> cover = canvas.covered;
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const size_t i = static_cast<size_t>(y) * canvas.w + x;
            bool edge = false;
            for (int dy = -radius; dy <= radius && !edge; ++dy)
                for (int dx = -radius; dx <= radius && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= canvas.w || ny >= canvas.h) continue;
                    const size_t j = static_cast<size_t>(ny) * canvas.w + nx;
                    // Ink lands outside the figure or on the farther of two parts, never on the
                    // nearer one. With an arm at depth -0.30 before a torso at -0.10, the gap of
                    // 0.20 exceeds 0.12 and the torso samples beside the arm turn dark.
                    if (canvas.covered[j] && (!canvas.covered[i] || canvas.depth[i] - canvas.depth[j] > 0.12f))
                        edge = true;
                }
            if (edge) {
                out[i] = ink;
                cover[i] = true;
            }
        }
    canvas.color = out;
    canvas.covered = cover;
}

// Poses, fits, rasterises, outlines and shrinks one skin, then writes it. The world is shared
// between calls, so the skin is destroyed before the function moves on to the file.
bool DrawSkin(engine::World& world, int number, const std::filesystem::path& file)
{
    char path[64];
    std::snprintf(path, sizeof path, "Prefabs/Skins/Skin_%02d", number);
    auto skinTemplate = engine::Resources::Load<engine::ObjectTemplate>(path);
    if (!skinTemplate) return false;
    engine::SceneObject* skin = world.Instantiate(skinTemplate);
    if (!skin) return false;
    for (int i = 0; i < 30; ++i) world.RunHeadlessFrame();  // the idle pose settles

    auto renderers = skin->GetComponentsInChildren<engine::MeshRenderer>();
    View view;
    const float yaw = glm::radians(VIEW_YAW), pitch = glm::radians(VIEW_PITCH);
    const Vec3 towardsEye(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    view.forward = -towardsEye;
    // This cross product order gives a left-handed basis: with yaw and pitch at zero the eye looks
    // along -Z and right is -X. Swapping the operands would mirror the picture.
    view.right = glm::normalize(glm::cross(Vec3(0, 1, 0), view.forward));
    view.up = glm::cross(view.forward, view.right);

    // Fit the figure: its extent across and up the view, from every vertex.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // A provisional centre at the origin, so the first pass yields plain projections onto the view
    // axes.
    view.centre = Vec3(0.0f);
    view.scale = 1.0f;
    for (auto* r : renderers) {
        const engine::Mat4 model = r->GetSceneObject().GetTransform().LocalToWorldMatrix();
        for (const auto& v : engine::PrimitiveGeometry(r->mesh).vertices) {
            Vec3 q = view.ToView(Vec3(model * glm::vec4(v.position, 1.0f)));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
    }
    const Vec3 mid = (lo + hi) * 0.5f;
    // Rebuilds the middle of the extent as a world point from its two view coordinates. The
    // forward part is left out, so depths are relative to the origin and may be negative, which
    // the depth test allows.
    view.centre = view.right * mid.x + view.up * mid.y;
    const int w = WIDTH * SUPERSAMPLE, h = HEIGHT * SUPERSAMPLE;
    // The tighter of the two limits wins. A figure 2 m tall and 1 m wide allows 528 / 2 = 264 by
    // height and 702 / 1 = 702 by width, so it is drawn at 264 samples per metre, or 88 output
    // pixels.
    view.scale = std::min(h * (1.0f - 2.0f * MARGIN) / (hi.y - lo.y), w * 0.9f / (hi.x - lo.x));

    Canvas canvas(w, h);
    for (auto* r : renderers)
        if (r->GetSceneObject().ActiveInHierarchy()) DrawRenderer(canvas, view, *r);
    // Must follow all the drawing, since it compares finished depths, and precede the shrinking,
    // which then smooths the ink as well.
    Outline(canvas, SUPERSAMPLE);
    world.Destroy(skin);
    world.RunHeadlessFrame();

    std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            Vec3 sum(0.0f);
            int hits = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy)
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    const size_t i = static_cast<size_t>(y * SUPERSAMPLE + sy) * w + (x * SUPERSAMPLE + sx);
                    if (!canvas.covered[i]) continue;
                    sum += canvas.color[i];
                    ++hits;
                }
            uint8_t* px = &rgba[(static_cast<size_t>(y) * WIDTH + x) * 4];
            // Averages over the covered samples alone, so empty ones do not darken the border;
            // coverage goes into alpha instead. With 3 of 9 samples hit, the colour is the mean of
            // those 3 and alpha is 3 * 255 / 9 = 85.
            const Vec3 c = hits ? sum / static_cast<float>(hits) : Vec3(0.0f);
            px[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
            px[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
            px[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
            px[3] = static_cast<uint8_t>(hits * 255 / (SUPERSAMPLE * SUPERSAMPLE));
        }
    std::string error;
    if (engine::WritePng(file.string(), WIDTH, HEIGHT, rgba, error)) return true;
    std::fprintf(stderr, "skinshots: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinshots CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    engine::InitEngine(argv[1]);
    Kestrova::RegisterGameTypes();
    // The skins' components may read the profile while they are built: a throw-away save,
    // never the one of whoever runs the build.
    std::string save = (std::filesystem::temp_directory_path() / "springline-skinshots-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string itself, so from here on save holds the real
    // folder name.
    if (!::mkdtemp(save.data())) {
        std::fprintf(stderr, "skinshots: cannot make a temporary save folder\n");
        return 1;
    }
    engine::SetDataFolderOverride(save);
    // Deletes the folder on every later return, including a failed skin. It is declared before the
    // world, so it is destroyed after it and the folder outlasts everything built there. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    struct RemoveSave {
        std::string path;
        ~RemoveSave()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeSave{save};
    engine::World world;
    world.CreateObject("Stand");  // the active scene the skins are built in
    for (int n = 1; n <= SKIN_COUNT; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "SkinPicture_%02d.png", n);
        // The first failure ends the run with code 1; pictures already written stay.
        if (!DrawSkin(world, n, out / name)) {
            std::fprintf(stderr, "skinshots: cannot draw skin %d into %s\n", n, (out / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
