#include "dialogs/SkinDisplay.h"

#include "dialogs/SkinSelectDialog.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "manager/PlayerSkinManager.h"

namespace Kestrova::Dialogs {

engine::SceneObject* SkinDisplay::Replace(const Manager::PlayerSkinManager* manager, int skinID,
                                          engine::SceneObject* fallback, engine::SceneObject* previous)
{
    auto& world = engine::World::Current();
    if (fallback) fallback->SetActive(false);
    if (previous) world.Destroy(previous);

    if (auto skinTemplate = manager ? manager->TemplateOf(skinID) : nullptr) {
        engine::SceneObject* skin = world.Instantiate(skinTemplate);
        engine::Log::Info("ThroughTry");
        return skin;
    }
    if (fallback) fallback->SetActive(true);
    engine::Log::Info("ThroughCatch");
    auto first = manager ? manager->TemplateOf(1) : nullptr;
    return first ? world.Instantiate(first) : nullptr;
}

void SkinDisplay::Dance(engine::SceneObject& skin)
{
    if (auto* animator = skin.GetComponentInChildren<engine::Animator>())
        animator->SetTrigger(SkinSelectDialog::DANCE_TRIGGER);
}

void SkinDisplay::TurnOnce(engine::SceneObject& skin, float seconds)
{
    // A full turn in the shortest-path mode would be no turn at all; the character is meant
    // to spin round once, so the turn goes through the angles as given.
    engine::Tween::Rotate(skin.GetTransform(), {0.0f, 360.0f, 0.0f}, seconds, engine::ERotateMode::FAST_BEYOND_360)
        .SetRelative()
        .SetLink(&skin);
}

}  // namespace Kestrova::Dialogs
