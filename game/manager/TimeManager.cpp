/*
 * Shows the starting time on the object's label and changes the global time scale, for a while or
 * until further notice.
 */
#include "manager/TimeManager.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/visual/TextMesh.h"

#include <string>

namespace Kestrova::Manager {

void TimeManager::Describe(engine::Fields<TimeManager>& f) { f.Field("MAX_TIME", &TimeManager::MAX_TIME); }

void TimeManager::Start()
{
    timeCount = MAX_TIME;
    // The cast drops the fraction, so 59.9 is shown as 59.
    std::string shown = std::to_string(static_cast<int>(timeCount));
    if (auto* text = GetSceneObject().GetComponent<engine::Text>()) text->text = shown;
    else if (auto* label = GetSceneObject().GetComponent<engine::TextMesh>()) label->text = shown;
}

void TimeManager::ChangeTimeScale(float timeScale, float delay)
{
    engine::Time::SetTimeScale(timeScale);
    // With a delay of 0 or less nothing is scheduled, and the new scale stays until something sets
    // another.
    if (delay > 0.0f) engine::Tween::DelayedCall(delay, [] { engine::Time::SetTimeScale(1.0f); }, true);
}

}  // namespace Kestrova::Manager
