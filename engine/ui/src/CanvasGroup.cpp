/*
 * Combines the canvas groups on an object and its ancestors into one alpha and two yes-or-no
 * answers. All three queries share one upward walk and differ only in how they fold the groups
 * together; with no group found they give 1 or true.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasGroup::Describe(Fields<CanvasGroup>& f)
{
    f.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <typename Fn>
void ForEachGroupUp(const SceneObject& object, Fn&& fn)
{
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        o->ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
            // Leaves only the lambda, so a disabled group's ignoreParentGroups has no effect
            // either.
            if (!g.Enabled()) return;
            fn(g);
            stop = stop || g.ignoreParentGroups;
        });
        // Tested after the whole object is visited: other groups on the same object still count,
        // only the ancestors are cut off.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float a = 1.0f;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        // Alphas multiply, so 0.5 inside 0.5 gives 0.25. Clamping would let a NaN through and
        // spoil the whole product, so a non-finite alpha counts as 1.
        a *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 1.0f;
    });
    return a;
}

bool CanvasGroup::IsInteractable(const SceneObject& object)
{
    bool yes = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object)
{
    bool yes = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
    return yes;
}

}  // namespace engine
