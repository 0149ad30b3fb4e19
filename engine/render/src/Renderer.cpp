#include "Renderer.h"

#include "engine/visual/DebugLines.h"

#include "Shaders.h"
#include "ViewCover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayer.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Light.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"
#include "engine/visual/TextMesh.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/physics/RigidBody.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace engine::render {

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Meshes whose bounds' diagonal covers fewer pixels than this use the TINY tessellation
// (8 steps round: the outline of a ball of about 22 pixels stays within a pixel of the round
// one), then the LOW one (12 steps, about 50 pixels), then the MEDIUM one (20 steps, up to
// about 145 pixels across).
constexpr float TINY_DETAIL_PIXELS = 38.0f;
constexpr float LOW_DETAIL_PIXELS = 90.0f;
constexpr float MEDIUM_DETAIL_PIXELS = 250.0f;

EMeshDetail DetailFor(EPrimitiveMesh mesh, const Mat4& model, float depth, const ViewSetup& v, int height)
{
    const MeshGeometry& g = PrimitiveGeometry(mesh);
    Vec3 extent = g.boundsMax - g.boundsMin;
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    float size = glm::length(extent) * scale;
    if (depth <= v.nearClip) return EMeshDetail::HIGH;
    float pixels = size * static_cast<float>(height) / (2.0f * depth * std::tan(v.fieldOfView * DEG2RAD * 0.5f));
    return pixels < TINY_DETAIL_PIXELS     ? EMeshDetail::TINY
           : pixels < LOW_DETAIL_PIXELS    ? EMeshDetail::LOW
           : pixels < MEDIUM_DETAIL_PIXELS ? EMeshDetail::MEDIUM
                                           : EMeshDetail::HIGH;
}

// The world box around a sphere's lower half (local y from −0.5 to 0) as the model places it.
void LowerHalfBounds(const Mat4& model, Vec3& lo, Vec3& hi)
{
    lo = Vec3(1e30f);
    hi = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 p(model * Vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.0f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

// The six planes of the view volume (inside where dot(plane.xyz, p) + plane.w >= 0), from
// the rows of the view-projection matrix.
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& vp)
    {
        auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
        const Vec4 w = row(3);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = w + row(i);
            planes[2 * i + 1] = w - row(i);
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }

    bool Sees(const Vec3& centre, float radius) const
    {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// A sphere around a primitive mesh as the model matrix places it.
bool InView(const Frustum& frustum, EPrimitiveMesh mesh, const Mat4& model)
{
    const MeshGeometry& g = PrimitiveGeometry(mesh);
    const Vec3 centre(model * Vec4((g.boundsMin + g.boundsMax) * 0.5f, 1.0f));
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return frustum.Sees(centre, 0.5f * glm::length(g.boundsMax - g.boundsMin) * scale);
}

// True when the sphere around a mesh holds the eye: the ground, the backdrop walls. Such a
// mesh lies around everything else, and its centre's depth says nothing about what it hides.
bool SurroundsEye(EPrimitiveMesh mesh, const Mat4& model, const Vec3& eye)
{
    const MeshGeometry& g = PrimitiveGeometry(mesh);
    const Vec3 centre(model * Vec4((g.boundsMin + g.boundsMax) * 0.5f, 1.0f));
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return glm::length(centre - eye) < 0.5f * glm::length(g.boundsMax - g.boundsMin) * scale;
}

// Distance from the eye to the nearest point of a mesh's bounds as the model matrix places
// them (0 from inside).
float NearestBoundsDistance(EPrimitiveMesh mesh, const Mat4& model, const Vec3& eye)
{
    const MeshGeometry& g = PrimitiveGeometry(mesh);
    if (std::fabs(glm::determinant(model)) < 1e-12f) return glm::length(Vec3(model[3]) - eye);
    const Vec3 local(glm::inverse(model) * Vec4(eye, 1.0f));
    const Vec3 nearest(model * Vec4(glm::clamp(local, g.boundsMin, g.boundsMax), 1.0f));
    return glm::length(nearest - eye);
}

Mat4 GlViewProjection(const ViewSetup& v, float aspect)
{
    // Engine space is left-handed (z forward); GL's eye space looks down −z.
    Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    Mat4 proj = glm::perspective(v.fieldOfView * DEG2RAD, aspect, v.nearClip, v.farClip);
    return proj * flip * v.worldToCamera;
}

}  // namespace

Renderer::Renderer(FontSource fonts) : m_Text(std::move(fonts), m_Textures), m_Ui(m_Textures, m_Text) {}

bool Renderer::Init(std::string& error)
{
    if (!BuildSky(error)) return false;
    glGenVertexArrays(1, &m_EmptyVao);
    return true;
}

bool Renderer::BuildSky(std::string& error)
{
    if (!m_Sky.Restore() && !m_Sky.Build("sky", shaders::SKY_VERTEX, shaders::SKY_FRAGMENT, error)) return false;
    u_SkyBottom = m_Sky.Uniform("uBottom");
    u_SkyTop = m_Sky.Uniform("uTop");
    return true;
}

void Renderer::ReleaseSkyWhenUnseen()
{
    // Most views are closed by the ground and the backdrop walls, so the gradient is drawn
    // in the first frame and then not for the whole level: the driver's share of its program
    // (about 0.9 MB) goes until the gradient shows again, kept as the driver's binary of it
    // (a few kilobytes), so coming back needs no shader compiler.
    if (m_Sky.Id() && m_FrameNumber - m_SkyDrawnAt > SKY_KEEP_FRAMES) m_Sky.ReleaseKeepingBinary();
}

std::string Renderer::Failure() const
{
    return !m_Meshes.Failure().empty() ? m_Meshes.Failure()
           : !m_Batch.Failure().empty()  ? m_Batch.Failure()
                                         : m_SkyFailure;
}

void Renderer::Gather(World& world)
{
    m_MeshRenderers.clear();
    m_Sprites.clear();
    m_TextMeshes.clear();
    m_ParticleSystems.clear();
    m_ShadowCasters.clear();
    m_Cameras.clear();
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
        for (auto& comp : o.Components()) {
            Component* c = comp.get();
            if (!c->Enabled() || c->IsDestroying()) continue;
            if (auto* m = dynamic_cast<MeshRenderer*>(c)) m_MeshRenderers.push_back(m);
            else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) m_Sprites.push_back(s);
            else if (auto* t = dynamic_cast<TextMesh*>(c)) m_TextMeshes.push_back(t);
            else if (auto* cam = dynamic_cast<Camera*>(c)) m_Cameras.push_back(cam);
            else if (auto* rb = dynamic_cast<RigidBody*>(c)) {
                if (!rb->IsKinematic()) m_ShadowCasters.push_back(&o);
            }
            else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                if (ps->ParticleCount() > 0) m_ParticleSystems.push_back(ps);
            }
        }
    });
}

ViewSetup Renderer::SetUpView(World& world) const
{
    ViewSetup v;
    const Camera* cam = Camera::Main();
    if (!cam && !m_Cameras.empty()) cam = m_Cameras.front();
    const Transform* t = nullptr;
    if (cam) {
        t = &cam->GetTransform();
        v.fieldOfView = cam->SafeFieldOfView();
        v.nearClip = cam->SafeNearClip();
        v.farClip = cam->SafeFarClip();
        v.gradient = cam->background == ECameraBackground::GRADIENT;
        v.sky = cam->skyColor;
        v.top = cam->gradientTop;
        v.bottom = cam->gradientBottom;
    } else if (SceneObject* tagged = world.FindWithTag("MainCamera")) {
        // A camera object without a Camera component still says where the eye is.
        t = &tagged->GetTransform();
    }
    if (t) {
        Quat q = glm::normalize(t->Rotation());
        v.position = t->Position();
        v.forward = q * Vec3(0, 0, 1);
        v.right = q * Vec3(1, 0, 0);
        v.up = q * Vec3(0, 1, 0);
        v.worldToCamera = glm::inverse(glm::translate(Mat4(1.0f), v.position) * glm::mat4_cast(q));
    } else {
        v.worldToCamera = glm::inverse(glm::translate(Mat4(1.0f), v.position));
    }
    return v;
}

void Renderer::DrawBackground(const ViewSetup& view)
{
    Color clear = view.gradient ? view.bottom : view.sky;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawSky(const ViewSetup& view)
{
    if (!view.gradient) return;
    if (!m_Sky.Id() && (!m_SkyFailure.empty() || !BuildSky(m_SkyFailure))) return;
    m_SkyDrawnAt = m_FrameNumber;
    // Drawn behind everything after the opaque scene, so only uncovered pixels are shaded
    // (and not at all when the ground and backdrop walls fill the window).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    m_Sky.Use();
    glUniform3fv(u_SkyBottom, 1, glm::value_ptr(Rgb(view.bottom)));
    glUniform3fv(u_SkyTop, 1, glm::value_ptr(Rgb(view.top)));
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++m_Stats.triangles;
}

bool Renderer::BackgroundHidden(const ViewSetup& view, int width, int height)
{
    if (!view.gradient || m_CoverBoxes.empty()) return false;
    ViewRays rays;
    rays.eye = view.position;
    rays.forward = view.forward;
    rays.right = view.right;
    rays.up = view.up;
    rays.tanHalfFovY = std::tan(view.fieldOfView * DEG2RAD * 0.5f);
    rays.aspect = static_cast<float>(width) / static_cast<float>(height);
    rays.nearClip = view.nearClip;
    rays.farClip = view.farClip;
    rays.width = width;
    rays.height = height;
    return BoxesCoverView(m_CoverBoxes, rays);
}

void Renderer::Render(World& world, int x, int y, int width, int height)
{
    Prepare(world, width, height);
    Draw(x, y);
}

void Renderer::Prepare(World& world, int width, int height)
{
    m_Stats = {};
    width = std::max(1, width);
    height = std::max(1, height);
    PoseAnimatedBones(world);
    Gather(world);
    Frame& f = m_Frame;
    f.width = width;
    f.height = height;
    f.view = SetUpView(world);
    const ViewSetup& view = f.view;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    f.vp = GlViewProjection(view, aspect);

    SceneLighting& lighting = f.lighting;
    lighting = {};
    lighting.cameraPosition = view.position;
    if (const Light* light = Light::Main()) {
        lighting.direction = light->Direction();
        lighting.color = Rgb(light->color) * std::max(0.0f, light->intensity);
        lighting.ambient = Rgb(light->ambientColor);
        lighting.fog = light->fog;
        lighting.fogColor = Rgb(light->fogColor);
        lighting.fogStart = light->fogStart;
        lighting.fogEnd = light->fogEnd;
    } else {
        lighting.direction = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));
        lighting.color = Vec3(1.0f, 0.97f, 0.92f);
        lighting.ambient = Vec3(0.62f, 0.66f, 0.75f);
    }
    f.layers = UiLayer::Collect();

    // Opaque meshes; what lies wholly outside the view is not handed to the GL.
    const Frustum frustum(f.vp);
    for (auto& v : m_Opaque) v.clear();
    m_Blended.clear();
    m_OpaqueOrder.clear();
    m_Surrounding.clear();
    m_SurroundingInstances.clear();
    for (MeshRenderer* m : m_MeshRenderers) {
        int index = static_cast<int>(m->mesh);
        if (index < 0 || index >= PRIMITIVE_MESH_COUNT) index = 0;
        if (m->color.a <= 0.0f) continue;
        const Mat4 model = m->ModelMatrix();
        if (!InView(frustum, static_cast<EPrimitiveMesh>(index), model)) continue;
        if (m->color.a < 0.999f) {
            Vec3 p = m->ModelPosition();
            m_Blended.push_back({glm::dot(p - view.position, view.forward), 0, Blended::EKind::MESH, m});
            continue;
        }
        auto mesh = static_cast<EPrimitiveMesh>(index);
        if (SurroundsEye(mesh, model, view.position)) {
            m_Surrounding.push_back({NearestBoundsDistance(mesh, model, view.position), index, m});
        } else {
            float depth = glm::dot(Vec3(model[3]) - view.position, view.forward);
            m_OpaqueOrder.push_back({depth, MeshSlot(mesh, DetailFor(mesh, model, depth, view, height)), m});
        }
        ++m_Stats.opaqueMeshes;
    }
    // Only what surrounds the eye is large enough to cover the window or hide much of the
    // rest: the ground and the backdrop walls.
    m_CoverBoxes.clear();
    for (const OpaqueItem& o : m_Surrounding)
        if (o.mesh == static_cast<int>(EPrimitiveMesh::CUBE)) m_CoverBoxes.push_back(o.renderer->ModelMatrix());
    UseDomesWhereLowerHalvesAreHidden(view);
    // Near to far, so the depth test spares the shading of hidden surfaces.
    auto nearFirst = [](const OpaqueItem& a, const OpaqueItem& b) { return a.depth < b.depth; };
    std::sort(m_OpaqueOrder.begin(), m_OpaqueOrder.end(), nearFirst);
    for (const OpaqueItem& o : m_OpaqueOrder)
        m_Opaque[static_cast<size_t>(o.mesh)].push_back(
            MakeInstance(o.renderer->ModelMatrix(), o.renderer->color, o.renderer->emission));
    // What surrounds the eye goes after the rest, each on its own, the nearest first: drawn
    // among the others by its centre, the ground and the sky walls were shaded and then
    // covered by the hills, trees and bands in front of them (half the frame's pixels again).
    std::sort(m_Surrounding.begin(), m_Surrounding.end(), nearFirst);
    for (const OpaqueItem& o : m_Surrounding)
        m_SurroundingInstances.push_back(
            {o.mesh, MakeInstance(o.renderer->ModelMatrix(), o.renderer->color, o.renderer->emission)});
    f.backgroundHidden = BackgroundHidden(view, width, height);
}

void Renderer::Draw(int x, int y)
{
    const Frame& f = m_Frame;
    const ViewSetup& view = f.view;
    const int width = f.width, height = f.height;
    glViewport(x, y, width, height);
    DrawBackground(view);
    CoverUnderOpaqueUi(f.layers, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The z flip of the view turns the meshes' outward windings clockwise on screen.
    glFrontFace(GL_CW);
    m_Stats.triangles += m_Meshes.Draw(m_Opaque, m_SurroundingInstances, f.vp, f.lighting);
    // The opaque meshes are most of a frame's rasterising: handed over now, a software
    // driver's rasteriser threads start on them while this thread gives it the rest (one
    // scene more for the driver a frame; flushing within the pass as well was slower).
    glFlush();
    glDisable(GL_CULL_FACE);
    if (!f.backgroundHidden) DrawSky(view);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows(view, f.vp);
    DrawBlended(view, f.vp, f.lighting, height);
    m_Lines.Draw(DebugLines::Current(), f.vp);
    DrawUi(f.layers, f.vp, width, height);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_Stats.triangles += m_Batch.TakeDrawnTriangles();
    m_Textures.EndFrame();
    m_Text.EndFrame();
    ReleaseSkyWhenUnseen();
    ReleaseShaderCompilerOnceLinked();
    ++m_FrameNumber;
}

void Renderer::MakeProgramsAhead()
{
    // A refusal shows in Failure(), as it would have on the first draw.
    m_Meshes.Ready();
    m_Batch.ReadyAllModes();
    ReleaseShaderCompilerOnceLinked();
}

void Renderer::ReleaseShaderCompilerOnceLinked()
{
    // The driver keeps its compiler's tables (its library of built-in functions, about 6 MB
    // with Mesa) until told it is done; the mesh and batch programs are linked on their first
    // draws, and a program linked after this (a batch mode first drawn later, the sky made
    // again) builds the tables again, so they are let go again at the end of that frame.
    if (!m_Meshes.Started() || !m_Batch.Started() || GlProgram::Links() == m_LinksAtRelease) return;
    glReleaseShaderCompiler();
    m_LinksAtRelease = GlProgram::Links();
    m_DriverMemoryFreed = true;
}

void Renderer::UseDomesWhereLowerHalvesAreHidden(const ViewSetup& view)
{
    if (m_CoverBoxes.empty()) return;
    bool anySphere = false;
    for (const OpaqueItem& o : m_OpaqueOrder) anySphere = anySphere || IsSphereSlot(o.mesh);
    if (!anySphere) return;
    // A hill is a ball half sunk in the ground: its lower half is shaded and then covered by the
    // ground drawn after it, or not drawn at all behind its own upper half.
    const BoxOccluders occluders(m_CoverBoxes, view.position, view.forward, view.nearClip);
    for (OpaqueItem& o : m_OpaqueOrder) {
        if (!IsSphereSlot(o.mesh)) continue;
        Vec3 lo, hi;
        LowerHalfBounds(o.renderer->ModelMatrix(), lo, hi);
        if (occluders.Hide(lo, hi)) o.mesh = DomeSlot(static_cast<EMeshDetail>(o.mesh / PRIMITIVE_MESH_COUNT));
    }
}

void Renderer::DrawShadows(const ViewSetup&, const Mat4& vp)
{
    if (m_ShadowCasters.empty()) return;
    // Each body owns the meshes below it down to the next body; the rest of the meshes are
    // what shadows can fall on.
    std::unordered_map<const SceneObject*, size_t> owner;
    for (size_t i = 0; i < m_ShadowCasters.size(); ++i) owner[m_ShadowCasters[i]] = i;
    auto casterOf = [&](const SceneObject* o) -> long {
        for (; o; o = o->Parent()) {
            auto it = owner.find(o);
            if (it != owner.end()) return static_cast<long>(it->second);
        }
        return -1;
    };
    struct Box {
        Vec3 min{1e30f}, max{-1e30f};
        bool any = false;
    };
    std::vector<Box> casters(m_ShadowCasters.size());
    std::vector<Box> ground;
    for (MeshRenderer* m : m_MeshRenderers) {
        Vec3 lo, hi;
        m->WorldBounds(lo, hi);
        long c = casterOf(m->Owner());
        if (c >= 0) {
            if (!m->castShadow) continue;
            Box& b = casters[static_cast<size_t>(c)];
            b.min = glm::min(b.min, lo);
            b.max = glm::max(b.max, hi);
            b.any = true;
        } else if (m->color.a >= 0.5f) {
            ground.push_back({lo, hi, true});
        }
    }
    m_Batch.Begin(vp);
    const BatchState st{EBatchMode::SOFT_SPOT, m_Textures.White(), false};
    for (const Box& b : casters) {
        if (!b.any) continue;
        Vec3 centre = (b.min + b.max) * 0.5f;
        // The highest surface under the body's centre that is not above its lowest point.
        float top = -1e30f;
        for (const Box& g : ground)
            if (centre.x >= g.min.x && centre.x <= g.max.x && centre.z >= g.min.z && centre.z <= g.max.z &&
                g.max.y <= b.min.y + 0.05f)
                top = std::max(top, g.max.y);
        if (top < -1e29f) continue;
        float height = std::max(0.0f, b.min.y - top);
        // Higher bodies cast a wider, fainter shadow, so the eye reads the height.
        float radius = 0.55f * std::max(b.max.x - b.min.x, b.max.z - b.min.z) * (1.0f + 0.08f * height);
        float alpha = 0.42f * std::clamp(1.0f - height / 8.0f, 0.2f, 1.0f);
        Color c{0.05f, 0.08f, 0.18f, alpha};
        float y = top + 0.015f;
        m_Batch.Quad(st, {{centre.x - radius, y, centre.z - radius}, {0, 0}, c},
                     {{centre.x + radius, y, centre.z - radius}, {1, 0}, c},
                     {{centre.x + radius, y, centre.z + radius}, {1, 1}, c},
                     {{centre.x - radius, y, centre.z + radius}, {0, 1}, c});
        ++m_Stats.shadows;
    }
    m_Batch.Flush();
}

void Renderer::EmitSprite(const SpriteRenderer& s)
{
    GLuint tex = m_Textures.Sprite(s.sprite);
    Vec2 size = s.Size();
    if (!tex || size.x <= 0 || size.y <= 0 || s.color.a <= 0) return;
    Mat4 m = s.GetTransform().LocalToWorldMatrix();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x * size.x, y * size.y, 0, 1)); };
    float u0 = s.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float vTop = s.flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    BatchState st{EBatchMode::TEXTURE, tex, false};
    m_Batch.Quad(st, {at(-0.5f, -0.5f), {u0, vBottom}, s.color}, {at(0.5f, -0.5f), {u1, vBottom}, s.color},
                 {at(0.5f, 0.5f), {u1, vTop}, s.color}, {at(-0.5f, 0.5f), {u0, vTop}, s.color});
}

void Renderer::EmitTextMesh(const TextMesh& t, const ViewSetup& view, int height)
{
    if (t.fontSize <= 0 || !std::isfinite(t.fontSize)) return;
    auto runs = t.Runs();
    if (runs.empty() || !m_Text.Fonts()) return;
    const Transform& tr = t.GetTransform();
    Mat4 m = tr.LocalToWorldMatrix();
    const float em = t.fontSize * TextMesh::WORLD_UNITS_PER_POINT;  // local units
    // Rasterise near the size the label covers on screen, so it stays sharp up close.
    float worldEm = em * std::fabs(tr.LossyScale().y);
    float distance = std::max(glm::dot(tr.Position() - view.position, view.forward), view.nearClip);
    float tanHalf = std::tan(view.fieldOfView * DEG2RAD * 0.5f);
    float px = std::clamp(worldEm * static_cast<float>(height) / (2.0f * distance * tanHalf), 8.0f, 160.0f);
    float unitsPerPx = em / px;

    LayoutRequest q;
    for (const TextRun& run : runs) {
        int style = (run.bold ? FONT_STYLE_BOLD : 0) | (run.italic ? FONT_STYLE_ITALIC : 0);
        q.runs.push_back({run.text, run.color, px * t.RunSize(run) / t.fontSize, style});
    }
    Vec2 align = Text::AlignmentFraction(t.alignment);
    q.wrapWidth = t.width > 0 ? t.width / unitsPerPx : 0;
    const LayoutResult& layout = m_Text.Layout(q);
    q.boxWidth = t.width > 0 ? q.wrapWidth : layout.width;
    q.alignX = align.x;
    const LayoutResult& placed = m_Text.Layout(q);
    float left = -q.boxWidth * align.x;
    float top = placed.height * (1.0f - align.y);
    m_Text.Emit(m_Batch, q, placed,
                [&](Vec2 p) { return Vec3(m * Vec4((left + p.x) * unitsPerPx, (top - p.y) * unitsPerPx, 0, 1)); },
                Color{1, 1, 1, 1});
    ++m_Stats.worldTexts;
}

void Renderer::EmitParticles(const void* system, const ViewSetup& view)
{
    const auto& ps = *static_cast<const ParticleSystem*>(system);
    const BatchState st{EBatchMode::SOFT_SPOT, m_Textures.White(), false};
    for (const Particle& p : ps.Particles()) {
        if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
        Vec3 c = ps.WorldPosition(p);
        // Camera-facing: the quad spans the view's right and up axes.
        Vec3 r = view.right * (p.size * 0.5f);
        Vec3 u = view.up * (p.size * 0.5f);
        m_Batch.Quad(st, {c - r - u, {0, 0}, p.color}, {c + r - u, {1, 0}, p.color}, {c + r + u, {1, 1}, p.color},
                     {c - r + u, {0, 1}, p.color});
        ++m_Stats.particles;
    }
}

void Renderer::DrawBlended(const ViewSetup& view, const Mat4& vp, const SceneLighting& lighting, int height)
{
    for (SpriteRenderer* s : m_Sprites)
        m_Blended.push_back({glm::dot(s->GetTransform().Position() - view.position, view.forward), s->sortingOrder,
                             Blended::EKind::SPRITE, s});
    for (const void* ps : m_ParticleSystems)
        m_Blended.push_back({glm::dot(static_cast<const ParticleSystem*>(ps)->GetTransform().Position() - view.position,
                                      view.forward),
                             0, Blended::EKind::PARTICLES, ps});
    for (TextMesh* t : m_TextMeshes)
        m_Blended.push_back({glm::dot(t->GetTransform().Position() - view.position, view.forward), t->sortingOrder,
                             Blended::EKind::TEXT, t});
    // Far to near; at equal distance the higher sorting order draws later (on top).
    std::stable_sort(m_Blended.begin(), m_Blended.end(), [](const Blended& a, const Blended& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    m_Stats.blendedItems = static_cast<int>(m_Blended.size());
    m_Batch.Begin(vp);
    MeshInstanceLists one;
    for (const Blended& b : m_Blended) {
        switch (b.kind) {
        case Blended::EKind::SPRITE: EmitSprite(*static_cast<const SpriteRenderer*>(b.item)); break;
        case Blended::EKind::TEXT: EmitTextMesh(*static_cast<const TextMesh*>(b.item), view, height); break;
        case Blended::EKind::PARTICLES: EmitParticles(b.item, view); break;
        case Blended::EKind::MESH: {
            m_Batch.Flush();
            const auto* m = static_cast<const MeshRenderer*>(b.item);
            auto index = static_cast<size_t>(std::clamp(static_cast<int>(m->mesh), 0, PRIMITIVE_MESH_COUNT - 1));
            // index is also the slot of the HIGH detail.
            for (auto& v : one) v.clear();
            one[index].push_back(MakeInstance(m->ModelMatrix(), m->color, m->emission));
            m_Stats.triangles += m_Meshes.Draw(one, vp, lighting);
            break;
        }
        }
    }
    m_Batch.Flush();
}

void Renderer::CoverUnderOpaqueUi(const std::vector<UiCanvasLayer>& layers, int width, int height)
{
    // Screen-space canvases draw last, without a depth test, over everything: where one of
    // their images is opaque, nothing drawn before it can show. Depth at the near end there
    // lets the depth test skip the scene's meshes, sky and blended items under it.
    const BatchState st{EBatchMode::COLOR, m_Textures.White(), false};
    const Color none{0, 0, 0, 0};
    m_Batch.Begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
    int covers = 0;
    for (const UiCanvasLayer& layer : layers) {
        if (layer.renderMode == ERenderMode::WORLD_SPACE) continue;
        for (const UiDrawItem& item : layer.items) {
            Rect a;
            if (!m_Ui.OpaqueArea(item, layer, a)) continue;
            // z = 1 is the near end of this projection.
            m_Batch.Quad(st, {{a.x, a.y, 1}, {0, 0}, none}, {{a.x + a.width, a.y, 1}, {1, 0}, none},
                         {{a.x + a.width, a.y + a.height, 1}, {1, 1}, none}, {{a.x, a.y + a.height, 1}, {0, 1}, none});
            ++covers;
        }
    }
    if (covers == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    m_Batch.Flush();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Not the scene's triangles: the frame's triangle count stays what the scene draws.
    m_Batch.TakeDrawnTriangles();
}

void Renderer::DrawUi(const std::vector<UiCanvasLayer>& layers, const Mat4& vp, int width, int height)
{
    if (layers.empty()) return;
    // World-space canvases: canvas units in the canvas object's xy plane, in the scene's depth.
    m_Batch.Begin(vp);
    for (const UiCanvasLayer& layer : layers) {
        if (layer.renderMode != ERenderMode::WORLD_SPACE || !layer.canvas) continue;
        Mat4 m = layer.canvas->GetTransform().LocalToWorldMatrix();
        Vec2 origin(layer.screenRect.x, layer.screenRect.y);
        Vec2 size(layer.screenRect.width, layer.screenRect.height);
        Vec2 pivot(0.5f);
        if (auto* rt = layer.canvas->GetSceneObject().GetComponent<RectTransform>()) pivot = rt->pivot;
        Vec2 pivotPoint = origin + size * pivot;
        m_Ui.PaintLayer(m_Batch, layer, [&](Vec2 p) { return Vec3(m * Vec4(p - pivotPoint, 0, 1)); });
        m_Stats.uiItems += static_cast<int>(layer.items.size());
    }
    m_Batch.Flush();

    glDisable(GL_DEPTH_TEST);
    Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    m_Batch.Begin(ortho);
    for (const UiCanvasLayer& layer : layers) {
        if (layer.renderMode == ERenderMode::WORLD_SPACE) continue;
        m_Ui.PaintLayer(m_Batch, layer, [](Vec2 p) { return Vec3(p, 0); });
        m_Stats.uiItems += static_cast<int>(layer.items.size());
    }
    m_Batch.Flush();
}

}  // namespace engine::render
