/*
 * Hands a subscription to a holder component on a scene object, found or created on demand; the
 * component overload of AddTo goes through the object one, so both share its null handling.
 */
#include "engine/reactive/SubscriptionHolder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

SubscriptionHolder* SubscriptionHolder::On(SceneObject& object)
{
    if (auto* holder = object.GetComponent<SubscriptionHolder>()) return holder;
    return object.AddComponent<SubscriptionHolder>();
}

void SubscriptionHolder::Add(Subscription subscription)
{
    // Subscriptions that end later stay in the list, so Count() can exceed the number still
    // active.
    if (subscription.IsActive()) m_Subscriptions.push_back(std::move(subscription));
}

void SubscriptionHolder::OnDestroy()
{
    // Moved out first: disposing may run code that touches this holder.
    auto ending = std::move(m_Subscriptions);
    m_Subscriptions.clear();
    // Anything added during this disposal lands in m_Subscriptions and lasts until the component
    // itself is destroyed.
    ending.clear();
}

void AddTo(Subscription subscription, SceneObject* object)
{
    if (!object) {
        EngineError("AddTo: no scene object to tie the subscription to; it ends now");
        // The by-value parameter is destroyed on return, which is what ends the subscription.
        return;
    }
    SubscriptionHolder::On(*object)->Add(std::move(subscription));
}

void AddTo(Subscription subscription, Component* component)
{
    AddTo(std::move(subscription), component ? component->Owner() : nullptr);
}

}  // namespace engine
