/*
 * Connects button input to callbacks. Each method first runs Check, then subscribes to a trigger
 * on the button's object and ties the subscription to that object with AddTo. OnOneClick alone
 * merges three event sources through a filter and requires the current dialog; the other four pass
 * each event of their trigger straight to the callback.
 */
#include "extensions/ButtonExtensions.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reactive/SubscriptionHolder.h"
#include "engine/ui/Button.h"
#include "extensions/ObservableLongPointerDownTrigger.h"
#include "extensions/ObservablePointerTrigger.h"
#include "extensions/ObservableShortPointerDownTrigger.h"
#include "extensions/OneClickFilter.h"
#include "manager/DialogManager.h"

#include <memory>

namespace Kestrova::Extensions {

namespace {

// A missing button is a content fault (a button component on an object without an engine
// button): say where, and subscribe nothing.
bool Check(engine::Button* button, const char* operation, const ButtonExtensions::Action& callback)
{
    if (!button) {
        engine::EngineErrorF("ButtonExtensions::{}: no button to subscribe to", operation);
        return false;
    }
    // An empty action is refused at subscription, where the log can name the button. The null test
    // has to come first, because this message reads the name through the button.
    if (!callback) {
        engine::EngineErrorF("ButtonExtensions::{}: no action for \"{}\"", operation, button->GetSceneObject().Name());
        return false;
    }
    return true;
}

template <typename Trigger>
Trigger& TriggerOn(engine::SceneObject& object)
{
    // An existing trigger is reused, so several subscriptions on one button share one component.
    if (auto* t = object.GetComponent<Trigger>()) return *t;
    return *object.AddComponent<Trigger>();
}

}  // namespace

void ButtonExtensions::OnOneClick(engine::Button* button, Action callback)
{
    if (!Check(button, "OnOneClick", callback)) return;
    engine::SceneObject& object = button->GetSceneObject();
    ObservablePointerTrigger& pointer = ObservablePointerTrigger::On(object);
    // One filter is shared by the three subscriptions below, because a single tap can reach them
    // as press, release and click; with a filter each, they could not tell that another had
    // already accepted it.
    auto filter = std::make_shared<OneClickFilter>();
    engine::Ref<engine::SceneObject> self = &object;

    // Only the current dialog's buttons act; any other swallows the tap that counted.
    auto accepted = [self, callback = std::move(callback)] {
        // Tested at each accepted tap rather than at subscription, since the current dialog can
        // change in between. With no DialogManager the callback does not run.
        engine::SceneObject* o = self.Get();
        auto* dialogs = Manager::DialogManager::Instance();
        if (o && dialogs && dialogs->isCurrentDialog(o->Root())) callback();
    };
    engine::AddTo(pointer.OnPointerDownAsObservable().Subscribe([filter, accepted](const engine::PointerEventData&) {
        if (filter->PointerDown(engine::Time::RealtimeSinceStartup())) accepted();
    }),
                  &object);
    engine::AddTo(pointer.OnPointerUpAsObservable().Subscribe([filter, accepted](const engine::PointerEventData&) {
        if (filter->PointerUp(engine::Time::RealtimeSinceStartup())) accepted();
    }),
                  &object);
    engine::AddTo(button->onClick.Subscribe([filter, accepted] {
        if (filter->Click()) accepted();
    }),
                  &object);
}

// Fires on each press, with no repeat filter and no current-dialog test; a caller that needs
// either must add it.
void ButtonExtensions::OnStartPointerDown(engine::Button* button, Action callback)
{
    if (!Check(button, "OnStartPointerDown", callback)) return;
    engine::SceneObject& object = button->GetSceneObject();
    engine::AddTo(ObservablePointerTrigger::On(object).OnPointerDownAsObservable().Subscribe(
                      [callback = std::move(callback)](const engine::PointerEventData&) { callback(); }),
                  &object);
}

// Listens to the same pointer trigger as OnStartPointerDown, but for the release.
void ButtonExtensions::OnEndPointerDown(engine::Button* button, Action callback)
{
    if (!Check(button, "OnEndPointerDown", callback)) return;
    engine::SceneObject& object = button->GetSceneObject();
    engine::AddTo(ObservablePointerTrigger::On(object).OnPointerUpAsObservable().Subscribe(
                      [callback = std::move(callback)](const engine::PointerEventData&) { callback(); }),
                  &object);
}

// The trigger component decides what counts as a short press; this method adds it where absent and
// forwards its signal.
void ButtonExtensions::OnShortPress(engine::Button* button, Action callback)
{
    if (!Check(button, "OnShortPress", callback)) return;
    engine::SceneObject& object = button->GetSceneObject();
    engine::AddTo(TriggerOn<ObservableShortPointerDownTrigger>(object).OnShortPointerDownAsObservable().Subscribe(
                      [callback = std::move(callback)](const engine::Unit&) { callback(); }),
                  &object);
}

// Uses its own trigger type, so short and long presses can be subscribed separately on one button.
void ButtonExtensions::OnLongPress(engine::Button* button, Action callback)
{
    if (!Check(button, "OnLongPress", callback)) return;
    engine::SceneObject& object = button->GetSceneObject();
    engine::AddTo(TriggerOn<ObservableLongPointerDownTrigger>(object).OnLongPointerDownAsObservable().Subscribe(
                      [callback = std::move(callback)](const engine::Unit&) { callback(); }),
                  &object);
}

}  // namespace Kestrova::Extensions
