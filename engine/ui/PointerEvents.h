#pragma once
// Pointer events as the event system hands them to UI components. A component takes an
// event by implementing one of the handler interfaces; the event goes to the top-most
// raycast target under the pointer, or to its nearest ancestor with a handler for it, and
// to every active and enabled component of that object that handles it.
//
// Down: the pointer went down over the target. Up: the pointer that went down came up,
// delivered to the object that took the down wherever the pointer is then. Click: the up
// happened over the object that took the down (the nearest click handler above the target
// under the pointer is that same object), which is still active and interactable.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    long long pointerId = -1;             // -1 for the mouse button, else the touch's finger id
    Vec2 position{0.0f};                  // screen pixels now, origin bottom-left
    Vec2 pressPosition{0.0f};             // where the press began
    Ref<SceneObject> pointerPress;        // the object that took the down
    Ref<SceneObject> rawPointerPress;     // the raycast target hit by the down
    Ref<SceneObject> pointerCurrentRaycast;  // the raycast target under the pointer now
    double pressTime = 0;                 // real time of the down
    double clickTime = 0;                 // real time of the latest click
    int clickCount = 0;                   // clicks in a row, each within 0.3 s of the last
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine
