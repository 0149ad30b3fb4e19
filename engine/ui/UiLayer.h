#pragma once
// What the UI looks like this frame, for the renderer and for pointer hits: the canvases
// in draw order, each with its graphics in draw order, every one with its laid-out screen
// rect and the colour to draw it in. Later entries draw over earlier ones, so the top-most
// raycast target under a point is the last raycastable item that contains it.
//
// Draw order: canvases by sortingOrder (lower first), ties in hierarchy order; inside a
// canvas, depth first in child order (a parent under its children). Inactive objects,
// disabled graphics and disabled canvases are left out. Collecting also runs layout, so it
// syncs the UI objects' local positions (see RectTransform).

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {

class SceneObject;
class Graphic;
class Image;
class Text;

struct UiDrawItem {
    SceneObject* object = nullptr;
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    Rect screenRect;               // laid-out rect in screen pixels, origin bottom-left
    Rect drawRect;                 // where an image's sprite goes (preserveAspect applied)
    Vec2 pivot{0.5f};              // the rect's pivot, for rotation
    float rollDegrees = 0;         // rotation about the pivot, counter-clockwise
    Vec2 pixelScale{1.0f};         // screen pixels per unit of the object's own size (font sizes)
    Color multiplier{1, 1, 1, 1};  // button tint × canvas-group alpha
    Color color{1, 1, 1, 1};       // graphic colour × multiplier
    bool raycastable = false;      // raycastTarget and every canvas group above blocks raycasts
    bool interactable = true;      // every canvas group above is interactable
};

struct UiCanvasLayer {
    const Canvas* canvas = nullptr;
    ERenderMode renderMode = ERenderMode::SCREEN_SPACE_OVERLAY;
    int sortingOrder = 0;
    float scaleFactor = 1.0f;
    Rect screenRect;  // the canvas's own rect in pixels
    std::vector<UiDrawItem> items;
};

class UiLayer {
public:
    // Every canvas of the world's scenes, in draw order.
    static std::vector<UiCanvasLayer> Collect();
    // The top-most raycastable item under a screen point of the given layers, or nullptr.
    static const UiDrawItem* Raycast(const std::vector<UiCanvasLayer>& layers, Vec2 screenPoint);
    // The object of the top-most raycast target under a screen point, or nullptr.
    static SceneObject* RaycastObject(Vec2 screenPoint);
};

}  // namespace engine
