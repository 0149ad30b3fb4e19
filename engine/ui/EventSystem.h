#pragma once
// Turns the frame's pointer into UI events. Each frame, right after input is read, it looks
// at the first touch (or, with no touch, mouse button 0 and the mouse position), and on a
// press delivers a down to the top-most raycast target under the pointer; when that pointer
// comes up it delivers an up to the object that took the down, and a click when the up is
// over that same object and the object is still active and interactable. A touch that
// ends by cancellation gives an up but no click. Only one pointer is followed at a time:
// other fingers, and a mouse while a touch is followed, are ignored by the UI.
//
// The UI never swallows input: a touch that hits a button still reads as a touch through
// engine::Input, and the game asks IsPointerOverUi when it wants to tell the two apart.
// Canvases create the system on first use.

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

#include <optional>

namespace engine {

class EventSystem : public System {
public:
    // The current world's event system, or nullptr before any canvas exists.
    static EventSystem* Current();

    void OnInput() override;
    void OnSceneUnloading() override;

    // True while a pointer that went down is being followed.
    bool IsPressing() const { return m_Pressing; }
    // The object that took the current press, or nullptr.
    SceneObject* PressedObject() const { return m_Pressing ? m_Data.pointerPress.Get() : nullptr; }
    // The data of the current (or last) press.
    const PointerEventData& Pointer() const { return m_Data; }
    // True when a raycast target of the UI is under a screen point.
    static bool IsPointerOverUi(Vec2 screenPoint);
    // True when the followed pointer (or, with none, the first touch or the mouse) is over UI.
    bool IsPointerOverUi() const;

private:
    struct PointerSample {
        long long id = -1;
        Vec2 position{0.0f};
        bool down = false;      // went down this frame
        bool up = false;        // came up this frame
        bool canceled = false;  // came up without a click
    };
    std::optional<PointerSample> ReadPointer() const;
    void HandleDown(const PointerSample& s);
    void HandleUp(const PointerSample& s);

    PointerEventData m_Data;
    bool m_Pressing = false;
    double m_LastClickTime = -1000;
    Ref<SceneObject> m_LastClickObject;
};

}  // namespace engine
