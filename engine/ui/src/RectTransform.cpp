/*
 * Resolves anchored rects into canvas and screen space. FrameOf climbs from an object to its
 * outermost canvas, takes that canvas's frame and applies ChildFrame once per level back down; the
 * rect getters are built on the result. Resolving also writes: SyncLocalPosition keeps each
 * visited transform and its anchoredPosition in step, so even a query can move a transform.
 */
#include "engine/ui/RectTransform.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace engine {

Rect UiFrame::CanvasRect() const
{
    Rect local = LocalRect();
    Vec2 a = origin + scale * local.Min();
    Vec2 b = origin + scale * local.Max();
    // A negative scale mirrors the rect; it still covers the same area.
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

void RectTransform::Describe(Fields<RectTransform>& f)
{
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Two-way sync. If the transform's x or y differs from the last write, other code moved it and
// anchoredPosition is derived from it; otherwise anchoredPosition drives the transform. With
// reference (50, 50) and anchoredPosition (10, 0) it writes (60, 50); a later move to (80, 50)
// turns anchoredPosition into (30, 0). The first call has no last write, so anchoredPosition wins.
Vec2 RectTransform::SyncLocalPosition(Vec2 anchorReference)
{
    Transform& t = GetTransform();
    const Vec3 lp = t.LocalPosition();
    if (m_Synced && (lp.x != m_LastWritten.x || lp.y != m_LastWritten.y))
        anchoredPosition = Vec2(lp.x, lp.y) - anchorReference;
    Vec2 want = anchorReference + anchoredPosition;
    // Only real changes are written: every write bumps the transform's version.
    if (lp.x != want.x || lp.y != want.y) t.SetLocalPosition({want.x, want.y, lp.z});
    m_LastWritten = want;
    m_Synced = true;
    return want;
}

namespace {
float RollOf(const Quat& q)
{
    if (q == Quat(1, 0, 0, 0)) return 0.0f;
    return EulerFromQuat(q).z;
}
}  // namespace

UiFrame RectTransform::ChildFrame(const UiFrame& parent, SceneObject& child)
{
    UiFrame f;
    f.canvas = parent.canvas;
    const Transform& t = child.GetTransform();
    Vec2 local(0.0f);
    if (auto* rt = child.GetComponent<RectTransform>()) {
        Vec2 parentMin = parent.LocalRect().Min();
        Vec2 boxMin = parentMin + rt->anchorMin * parent.size;
        Vec2 boxMax = parentMin + rt->anchorMax * parent.size;
        // sizeDelta is added to the anchor box: anchors 0 to 1 in a 200 x 100 parent with
        // sizeDelta (-20, -20) give 180 x 80.
        f.size = (boxMax - boxMin) + rt->sizeDelta;
        f.pivot = rt->pivot;
        local = rt->SyncLocalPosition(boxMin + (boxMax - boxMin) * rt->pivot);
    } else {
        // A plain object stretches over its parent and is moved by its transform.
        f.size = parent.size;
        f.pivot = parent.pivot;
        local = Vec2(t.LocalPosition().x, t.LocalPosition().y);
    }
    // A sizeDelta more negative than its anchor box would give a negative size; it collapses to
    // zero instead.
    f.size = glm::max(f.size, Vec2(0.0f));
    f.origin = parent.origin + parent.scale * local;
    f.scale = parent.scale * Vec2(t.LocalScale().x, t.LocalScale().y);
    f.rollDegrees = parent.rollDegrees + RollOf(t.LocalRotation());
    return f;
}

UiFrame RectTransform::CanvasFrame(const Canvas& canvas)
{
    // A nested canvas is laid out like any other child; FrameOf comes back here with the outermost
    // canvas.
    if (!canvas.IsRootCanvas()) {
        auto f = FrameOf(canvas.GetSceneObject());
        return f ? *f : UiFrame{};
    }
    UiFrame f;
    f.canvas = &canvas;
    f.size = glm::max(canvas.CanvasSize(), Vec2(0.0f));
    if (canvas.renderMode == ERenderMode::WORLD_SPACE) {
        if (auto* rt = canvas.GetSceneObject().GetComponent<RectTransform>()) f.pivot = rt->pivot;
    }
    f.origin = f.size * f.pivot;
    return f;
}

std::optional<UiFrame> RectTransform::FrameOf(SceneObject& object)
{
    std::vector<SceneObject*> chain;
    size_t top = 0;
    bool found = false;
    for (SceneObject* o = &object; o; o = o->Parent()) {
        chain.push_back(o);
        if (o->GetComponent<Canvas>()) {
            // Overwritten at each canvas met, so the outermost one wins.
            top = chain.size() - 1;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    UiFrame f = CanvasFrame(*chain[top]->GetComponent<Canvas>());
    // For the chain button, panel, canvas, top is 2, so the panel (1) is framed before the button
    // (0), which needs it as parent.
    for (size_t i = top; i-- > 0;) f = ChildFrame(f, *chain[i]);
    return f;
}

Rect RectTransform::LocalRect()
{
    if (auto f = FrameOf(GetSceneObject())) return f->LocalRect();
    // With no canvas there is no anchor box, so sizeDelta alone is the size.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::CanvasRect()
{
    if (auto f = FrameOf(GetSceneObject())) return f->CanvasRect();
    Rect local = LocalRect();
    return {anchoredPosition.x + local.x, anchoredPosition.y + local.y, local.width, local.height};
}

Rect RectTransform::ScreenRect()
{
    auto f = FrameOf(GetSceneObject());
    if (!f) return CanvasRect();
    return f->CanvasRect().Scaled(f->canvas ? f->canvas->ScaleFactor() : 1.0f);
}

}  // namespace engine
