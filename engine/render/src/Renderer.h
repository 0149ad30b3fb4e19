#pragma once
// The forward renderer: one frame of a world into the bound framebuffer. Order: the camera's
// background, the opaque meshes (instanced, lit by the scene's light, fogged), soft round
// shadows under moving bodies, then everything blended from far to near (sprites, 3D text
// labels, particles, see-through meshes), world-space canvases, the tools' debug lines, and
// last the screen UI in its canvases' order.

#include "GlProgram.h"
#include "LinePass.h"
#include "MeshPass.h"
#include "QuadBatch.h"
#include "TextPainter.h"
#include "Textures.h"
#include "UiPainter.h"

#include "engine/render/FontSet.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
class SceneObject;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class Camera;
}  // namespace engine

namespace engine::render {

struct FrameStats {
    int opaqueMeshes = 0;
    int blendedItems = 0;
    int shadows = 0;
    int particles = 0;
    int uiItems = 0;
    int worldTexts = 0;
    // Triangles handed to the GL this frame (meshes, batched quads, the sky), before culling.
    long triangles = 0;
};

// Where the frame is seen from, whether or not the scene has a camera.
struct ViewSetup {
    Mat4 worldToCamera{1.0f};
    Vec3 position{0.0f, 1.0f, -10.0f};
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
    bool gradient = true;
    Color sky{0.53f, 0.81f, 0.98f, 1}, top{0.36f, 0.66f, 0.98f, 1}, bottom{0.82f, 0.93f, 1, 1};
};

class Renderer {
public:
    // The fonts come from `fonts` when the first text is drawn.
    explicit Renderer(FontSource fonts);
    // Makes what every frame needs, the background's program; the mesh pass and the batch
    // make theirs when they first have something to draw.
    bool Init(std::string& error);

    // Draws into the bound framebuffer's rect at (x, y) from its bottom-left, width × height.
    void Render(World& world, int x, int y, int width, int height);
    // The same in two halves: Prepare does the frame's work on the CPU (poses, what is seen,
    // its order and instance data) without a GL call, Draw hands it to the GL. Nothing may
    // change the world between them.
    void Prepare(World& world, int width, int height);
    void Draw(int x, int y);
    const FrameStats& Stats() const { return m_Stats; }
    // Links the programs the meshes and the batch draw with now, rather than on their first
    // draws, and lets the shader compiler go: its tables (about 7 MB with Mesa) are then built
    // and freed before whatever the caller does next (a scene's load, its decoded pictures).
    void MakeProgramsAhead();
    // True once after a Draw that released the shader compiler (its tables, about 7 MB with
    // Mesa, are then free in the heap).
    bool TakeDriverMemoryFreed() { return std::exchange(m_DriverMemoryFreed, false); }
    // A pass the driver refused when it was first needed (its programs are made on first
    // use); empty while everything draws.
    std::string Failure() const;

private:
    struct Blended {
        float depth = 0;
        int order = 0;
        enum class EKind { SPRITE, TEXT, MESH, PARTICLES } kind = EKind::SPRITE;
        const void* item = nullptr;
    };
    void Gather(World& world);
    ViewSetup SetUpView(World& world) const;
    void DrawBackground(const ViewSetup& view);
    void DrawSky(const ViewSetup& view);
    bool BuildSky(std::string& error);
    void ReleaseSkyWhenUnseen();
    void ReleaseShaderCompilerOnceLinked();
    // True when the ground and backdrop walls fill the window, so the sky gradient cannot show.
    // Spheres whose lower half the ground and backdrop boxes hide are drawn as their upper half.
    void UseDomesWhereLowerHalvesAreHidden(const ViewSetup& view);
    bool BackgroundHidden(const ViewSetup& view, int width, int height);
    void DrawShadows(const ViewSetup& view, const Mat4& vp);
    void DrawBlended(const ViewSetup& view, const Mat4& vp, const SceneLighting& lighting, int height);
    void EmitSprite(const SpriteRenderer& s);
    void EmitTextMesh(const TextMesh& t, const ViewSetup& view, int height);
    void EmitParticles(const void* system, const ViewSetup& view);
    // Marks, in depth only, where screen-space UI will paint opaque pixels, so the scene is not
    // shaded under it.
    void CoverUnderOpaqueUi(const std::vector<UiCanvasLayer>& layers, int width, int height);
    void DrawUi(const std::vector<UiCanvasLayer>& layers, const Mat4& vp, int width, int height);

    // Frames the sky's program is kept after the gradient was last drawn (a few seconds).
    static constexpr long long SKY_KEEP_FRAMES = 240;
    GlProgram m_Sky;
    GLint u_SkyBottom = -1, u_SkyTop = -1;
    std::string m_SkyFailure;
    long long m_FrameNumber = 0, m_SkyDrawnAt = 0;
    GLuint m_EmptyVao = 0;
    long m_LinksAtRelease = -1;
    bool m_DriverMemoryFreed = false;
    MeshPass m_Meshes;
    LinePass m_Lines;
    QuadBatch m_Batch;
    Textures m_Textures;
    TextPainter m_Text;
    UiPainter m_Ui;

    // What Prepare leaves for Draw.
    struct Frame {
        int width = 1, height = 1;
        ViewSetup view;
        Mat4 vp{1.0f};
        SceneLighting lighting;
        std::vector<UiCanvasLayer> layers;
        bool backgroundHidden = false;
    };
    Frame m_Frame;
    MeshInstanceLists m_Opaque;
    std::vector<MeshRenderer*> m_MeshRenderers;
    std::vector<SpriteRenderer*> m_Sprites;
    std::vector<TextMesh*> m_TextMeshes;
    std::vector<const void*> m_ParticleSystems;
    std::vector<SceneObject*> m_ShadowCasters;
    std::vector<Camera*> m_Cameras;
    std::vector<Blended> m_Blended;
    struct OpaqueItem {
        float depth;
        int mesh;
        const MeshRenderer* renderer;
    };
    std::vector<OpaqueItem> m_OpaqueOrder;
    std::vector<OpaqueItem> m_Surrounding;  // depth: distance to the nearest point; mesh: its HIGH slot
    std::vector<SlotInstance> m_SurroundingInstances;
    std::vector<Mat4> m_CoverBoxes;
    FrameStats m_Stats;
};

}  // namespace engine::render
