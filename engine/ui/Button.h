#pragma once
// A clickable control. It raises onClick when a click lands on it while it is active,
// enabled and interactable (its own flag and every canvas group above it). While pressed
// it tints its target graphic with pressedColor; when not interactable, with
// disabledColor; otherwise with normalColor. The tint is multiplied onto the graphic's own
// colour (Graphic::tint), so the authored colour stays as it is. Tints switch at once; a
// fade between them, if wanted, belongs to the tween module.
//
// The target graphic defaults to the Image (or else any graphic) on the button's object.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    Event<> onClick;

    static void Describe(Fields<Button>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    // Its own flag and the canvas groups above it.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }
    // Recomputes the tint on the target graphic.
    void RefreshTint();

private:
    bool m_Pressed = false;
};

}  // namespace engine
