#pragma once
// Fades and locks a whole branch of UI at once. Groups multiply down the hierarchy: the
// alpha drawn is the product of the alphas of every enabled group from the object up to
// the canvas (or up to a group that ignores its parents), and one group that is not
// interactable, or does not block raycasts, switches that off for everything below it.
// A dialog fading in sets alpha; a dialog that must not take touches while it animates
// turns blocksRaycasts off.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(Fields<CanvasGroup>& f);

    // Product of the group alphas over an object, clamped to [0, 1] each.
    static float EffectiveAlpha(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);
};

}  // namespace engine
