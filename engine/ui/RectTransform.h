#pragma once
// Rect layout of a UI object inside its parent, the uGUI way. The parent's rect and the
// anchors give an anchor box (anchorMin and anchorMax are fractions of the parent's size;
// equal anchors make a point, different ones stretch with the parent). The object's size
// is the anchor box's size plus sizeDelta; its pivot (a fraction of its own size) sits at
// the anchor reference point plus anchoredPosition, where the reference point is the
// pivot's fraction of the anchor box. The object's Transform local scale (x, y) scales its
// rect and all its children about the pivot. Transform rotation about z is carried through
// as rollDegrees for the renderer, but layout and pointer hits treat rects as unrotated.
//
// The Transform's local position is kept in sync, both ways: layout writes the pivot's
// position relative to the parent's pivot (canvas units, z left alone) into localPosition.x/y,
// and when something else has moved localPosition.x/y since layout last wrote it (a tween, a
// script), layout takes that move into anchoredPosition first. So both "move the anchored
// position" and "move the local position" work, and the last writer wins. The first layout
// of an object takes anchoredPosition as the truth. Layout runs whenever a rect is asked for:
// by CanvasRect/ScreenRect, the event system on pointer events, and the UiLayer query.
//
// An object under a canvas without a RectTransform is laid out as if it had one stretched
// over its parent, moved by its Transform local position: a plain grouping object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Rect.h"

#include <optional>

namespace engine {

class Canvas;

// Where an object's rect sits in canvas space.
struct UiFrame {
    Vec2 origin{0.0f};   // canvas-space position of the pivot
    Vec2 scale{1.0f};    // product of the local scales from the canvas down
    Vec2 size{0.0f};     // unscaled size of the object's own rect
    Vec2 pivot{0.5f};    // fraction of size
    float rollDegrees = 0;
    const Canvas* canvas = nullptr;  // the root canvas

    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    Rect CanvasRect() const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    static void Describe(Fields<RectTransform>& f);

    // The rect relative to the pivot, unscaled (uGUI's RectTransform.rect).
    Rect LocalRect();
    // The rect in canvas units through the parents (scales included).
    Rect CanvasRect();
    // The rect in screen pixels, origin bottom-left.
    Rect ScreenRect();

    // The frame of an object under a canvas, or nothing when no canvas is above it (a canvas
    // object itself gets the canvas's full frame). Syncs the local positions on the way.
    static std::optional<UiFrame> FrameOf(SceneObject& object);
    // The frame of a canvas object's own full rect.
    static UiFrame CanvasFrame(const Canvas& canvas);
    // The frame of child under its parent's frame; syncs the child's local position.
    static UiFrame ChildFrame(const UiFrame& parent, SceneObject& child);

private:
    // Applies an outside move of localPosition, then writes the laid-out one back.
    Vec2 SyncLocalPosition(Vec2 anchorReference);

    bool m_Synced = false;
    Vec2 m_LastWritten{0.0f};
};

}  // namespace engine
