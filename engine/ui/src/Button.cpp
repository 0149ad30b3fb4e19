#include "engine/ui/Button.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

void Button::Describe(Fields<Button>& f)
{
    f.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

void Button::Awake()
{
    if (!targetGraphic) {
        if (auto* image = GetSceneObject().GetComponent<Image>()) targetGraphic = image;
        else if (auto* g = GetSceneObject().GetComponent<Graphic>()) targetGraphic = g;
    }
}

void Button::OnEnable() { RefreshTint(); }

void Button::OnDisable()
{
    m_Pressed = false;
    // A disabled button no longer owns the look of its graphic.
    if (Graphic* g = targetGraphic.Get()) g->tint = Color{1, 1, 1, 1};
}

// interactable is a plain field and canvas groups change under the button's feet, so the
// tint is brought up to date once a frame, before drawing.
void Button::LateUpdate() { RefreshTint(); }

bool Button::IsInteractable() const { return interactable && CanvasGroup::IsInteractable(GetSceneObject()); }

void Button::RefreshTint()
{
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable()) g->tint = disabledColor;
    else if (m_Pressed) g->tint = pressedColor;
    else g->tint = normalColor;
}

void Button::OnPointerDown(const PointerEventData&)
{
    m_Pressed = IsInteractable();
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData&)
{
    m_Pressed = false;
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

}  // namespace engine
