#pragma once
// The small moves every HUD element makes: fading a canvas group, a scale punch that pops
// an element without drifting its size, laying created entries out in a row, and the level
// number the HUD shows. Fades ease out (quadratically) like every other tween of the game.

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine {
class CanvasGroup;
class SceneObject;
class Transform;
}  // namespace engine

struct HudSupport {
    // Fades the group's alpha to `alpha` over `duration` seconds of game time. The tween is
    // bound to the group's object and can be killed with the group as target.
    static engine::Tween Fade(engine::CanvasGroup& group, float alpha, float duration);

    // A scale punch about the transform's rest scale. A punch still running is first
    // brought to its end, so quick repeats start from the rest scale instead of from the
    // middle of a swing and the element keeps its authored size.
    static engine::Tween Punch(engine::Transform& transform, const engine::Vec3& amount, float duration,
                               int vibrato, float elasticity);

    // Places each entry's rect at the centre of one of `entries.size()` equal columns of
    // its parent, in order; the rest of each rect (size, vertical anchors) stays as
    // authored. Entries without a RectTransform are left where they are.
    static void SpreadInRow(const std::vector<engine::SceneObject*>& entries);

    // The level the player is on (the profile's level counter), 1 when there is no profile.
    static int CurrentLevelCount();
};
