/*
 * Keeps the player's object in one shared reference, checks on each lookup that it still
 * qualifies, and searches the world by tag only when it does not.
 */
#include "controller/CourseCharacter.h"

#include "engine/core/GlobalState.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Kestrova::Controller {

namespace {
engine::Ref<engine::SceneObject> g_Character;
engine::GlobalReset s_Reset("course character", [] { g_Character.Reset(); });
}  // namespace

engine::SceneObject* FindCourseCharacter()
{
    engine::SceneObject* known = g_Character.Get();
    if (known && known->ActiveInHierarchy() && !known->IsDestroying() && known->CompareTag("Player") &&
        known->GetScene() == &engine::World::Current().ActiveScene())
        return known;
    // If the search finds nothing, the reference stays empty and the next call searches again.
    g_Character = engine::World::Current().FindWithTag("Player");
    return g_Character.Get();
}

}  // namespace Kestrova::Controller
