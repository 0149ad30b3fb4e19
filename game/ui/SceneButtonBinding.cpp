/*
 * Connects an action to the engine Button that sits beside a component on the same scene object.
 */
#include "ui/SceneButtonBinding.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reactive/SubscriptionHolder.h"
#include "engine/ui/Button.h"

namespace Kestrova::UI {

void BindSceneClick(engine::Component& component, std::function<void()> action)
{
    engine::SceneObject& object = component.GetSceneObject();
    auto* button = object.GetComponent<engine::Button>();
    if (!button) {
        engine::EngineErrorF("{} on \"{}\": the object has no Button, so it will never be tapped",
                             component.TypeName().empty() ? "button" : component.TypeName(), object.Name());
        return;
    }
    // The subscription is owned by the object, not by the caller, so an action that captures the
    // component needs no unsubscribing of its own.
    engine::AddTo(button->onClick.Subscribe(std::move(action)), &object);
}

}  // namespace Kestrova::UI
