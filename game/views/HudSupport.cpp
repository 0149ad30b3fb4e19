/*
 * Stateless helpers shared by the HUD views: two wrap tweens, one computes a row layout and one
 * reads the level from the player profile.
 */
#include "views/HudSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"

engine::Tween HudSupport::Fade(engine::CanvasGroup& group, float alpha, float duration)
{
    // The lambdas hold this reference by value and test it on each call, so a tween that outlives
    // the group writes nothing instead of touching a dead object.
    engine::Ref<engine::CanvasGroup> target(&group);
    return engine::Tween::To([target] { return target ? target->alpha : 0.0f; },
                             [target](float a) {
                                 if (target) target->alpha = a;
                             },
                             alpha, duration)
        .SetTarget(&group)
        .SetLink(&group.GetSceneObject());
}

engine::Tween HudSupport::Punch(engine::Transform& transform, const engine::Vec3& amount, float duration,
                                int vibrato, float elasticity)
{
    engine::Tween::Kill(transform, true);
    return engine::Tween::PunchScale(transform, amount, duration, vibrato, elasticity);
}

void HudSupport::SpreadInRow(const std::vector<engine::SceneObject*>& entries)
{
    const float columns = static_cast<float>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* rect = entries[i] ? entries[i]->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        // Centre of column i as a fraction of the parent's width: 4 entries land at 0.125, 0.375,
        // 0.625 and 0.875. Skipped entries still take up their column, and an empty list never
        // reaches this division.
        const float x = (static_cast<float>(i) + 0.5f) / columns;
        rect->anchorMin.x = x;
        rect->anchorMax.x = x;
        // Any authored horizontal offset would push the entry off its column centre.
        rect->anchoredPosition.x = 0.0f;
    }
}

int HudSupport::CurrentLevelCount()
{
    auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
    auto* player = manager ? manager->Player() : nullptr;
    if (!player) {
        engine::EngineError("HUD: no player profile in the scene; showing level 1");
        return 1;
    }
    return player->LevelCount();
}
