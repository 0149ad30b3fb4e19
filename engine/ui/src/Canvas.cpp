/*
 * Works out a canvas's scale, size and sorting order, mostly by walking up the parents to the
 * canvases above. Scale comes from the root canvas, and a screen-space root's size is the screen
 * divided by that scale. Constructor and destructor keep a shared list of the canvases that exist,
 * in which each one knows its own slot.
 */
#include "engine/ui/Canvas.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Canvas::Canvas()
{
    m_Slot = s_All.size();
    s_All.push_back(this);
}

// Removes itself without shifting the list: the last canvas moves into the freed slot and learns
// its new index. With slots 0, 1, 2 and slot 0 going, the canvas from slot 2 lands in 0, so list
// order is not creation order. The last canvas just overwrites itself before the pop.
Canvas::~Canvas()
{
    Canvas* last = s_All.back();
    s_All[m_Slot] = last;
    last->m_Slot = m_Slot;
    s_All.pop_back();
}

void Canvas::Describe(Fields<Canvas>& f)
{
    f.Field("renderMode", &Canvas::renderMode)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void Canvas::Awake()
{
    // Every UI needs pointer events; the first canvas brings the event system along.
    World::Current().EnsureSystem<EventSystem>();
}

namespace {
const Canvas* ParentCanvas(const SceneObject& o)
{
    // Starts at the parent, so a canvas never finds itself.
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) return c;
    return nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(GetSceneObject()) == nullptr; }

const Canvas& Canvas::RootCanvas() const
{
    const Canvas* root = this;
    while (const Canvas* up = ParentCanvas(root->GetSceneObject())) root = up;
    return *root;
}

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match)
{
    // A broken reference or screen would divide by zero; such a canvas draws unscaled.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float m = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // Blends the two ratios as logarithms, so twice as wide and half as high cancel out. Screen
    // 1600x300 on reference 800x600 gives logs 1 and -1; match 0.5 gives 2^0 = 1, match 0 gives 2
    // and match 1 gives 0.5.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ScaleFactor() const
{
    const Canvas& root = RootCanvas();
    if (root.renderMode == ERenderMode::WORLD_SPACE) return 1.0f;
    Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return ScaleFactorFor(screen, root.referenceResolution, root.matchWidthOrHeight);
}

Vec2 Canvas::CanvasSize() const
{
    if (!IsRootCanvas()) {
        // A nested canvas is sized by its own rect layout, not by the screen.
        auto frame = RectTransform::FrameOf(GetSceneObject());
        return frame ? frame->size : Vec2(0.0f);
    }
    if (renderMode == ERenderMode::WORLD_SPACE) {
        if (auto* rt = GetSceneObject().GetComponent<RectTransform>()) return rt->sizeDelta;
        return referenceResolution;
    }
    Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return screen / ScaleFactor();
}

// Climbs until a canvas overrides sorting or the root is reached. A nested canvas with order 9 and
// no override under a root with order 5 sorts at 5; the root's own order counts whatever its flag
// says.
int Canvas::EffectiveSortingOrder() const
{
    const Canvas* c = this;
    while (!c->overrideSorting) {
        const Canvas* up = ParentCanvas(c->GetSceneObject());
        if (!up) break;
        c = up;
    }
    return c->sortingOrder;
}

}  // namespace engine
