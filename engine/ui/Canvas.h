#pragma once
// The root of a piece of screen UI. A canvas lays its children out in canvas units: the
// screen divided by a scale factor chosen the way uGUI's CanvasScaler does with "scale with
// screen size": the reference resolution (1080 × 1920, portrait) is matched to the screen
// by blending, in log space, between matching its width (0) and its height (1). At 0.5 a
// 1080 × 1920 screen has scale 1, 540 × 960 has 0.5, and a square 1080 × 1080 has 0.75.
// Canvas space has its origin at the bottom-left of the screen, like screen pixels.
//
// Overlapping canvases draw and take pointers by sortingOrder (higher on top), then by
// hierarchy order (later on top). A canvas nested inside another one is part of its parent
// unless it sets overrideSorting, in which case it sorts on its own sortingOrder; either
// way it keeps the root canvas's scale and is laid out by its own RectTransform.
//
// Render modes: SCREEN_SPACE_OVERLAY and SCREEN_SPACE_CAMERA are both laid out over the
// whole screen (the renderer may place a camera canvas at planeDistance in front of the
// camera); WORLD_SPACE canvases are sized by their own RectTransform, are left to the
// renderer to place in the world with the object's transform, and take no pointer events.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {

enum class ERenderMode { SCREEN_SPACE_OVERLAY = 0, SCREEN_SPACE_CAMERA = 1, WORLD_SPACE = 2 };

template <>
struct EnumNames<ERenderMode> {
    static std::vector<std::string> Get() { return {"SCREEN_SPACE_OVERLAY", "SCREEN_SPACE_CAMERA", "WORLD_SPACE"}; }
};

class Canvas : public Component {
public:
    ERenderMode renderMode = ERenderMode::SCREEN_SPACE_OVERLAY;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    bool overrideSorting = false;  // only read on a canvas nested in another canvas
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    Canvas();
    ~Canvas() override;

    static void Describe(Fields<Canvas>& f);

    void Awake() override;

    // Every canvas that exists, in any world, attached or not, in no particular order: the
    // UI finds its canvases here instead of looking at every object of the scenes.
    static const std::vector<Canvas*>& All() { return s_All; }

    // True when no canvas sits above this one in the hierarchy.
    bool IsRootCanvas() const;
    // The canvas that defines this one's scale (itself when it is a root).
    const Canvas& RootCanvas() const;

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    // The canvas's own size in canvas units (the screen over the scale factor for screen
    // space canvases).
    Vec2 CanvasSize() const;
    // The sorting order this canvas draws with (the parent's for a nested canvas that does
    // not override sorting).
    int EffectiveSortingOrder() const;

    // The scale factor for a screen size, reference resolution and match value.
    static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);

private:
    size_t m_Slot = 0;  // where this canvas is in s_All
    static inline std::vector<Canvas*> s_All;
};

}  // namespace engine
