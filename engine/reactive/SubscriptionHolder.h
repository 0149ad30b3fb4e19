#pragma once
// Ties subscriptions to a scene object's lifetime: a component on the object keeps them
// and disposes of them when the object is destroyed (at the end of the frame in which
// Destroy was called), so a view never hears from a model after it is gone.
//
//   engine::AddTo(model.coins.Subscribe([this](const int& c) { Show(c); }), &GetSceneObject());

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine {

class SceneObject;

class SubscriptionHolder final : public Component {
public:
    // The object's holder, added on first use.
    static SubscriptionHolder* On(SceneObject& object);

    void Add(Subscription subscription);
    size_t Count() const { return m_Subscriptions.size(); }
    void OnDestroy() override;

private:
    // Also dropped with the component, which covers objects that were never active (their
    // components get no OnDestroy).
    std::vector<Subscription> m_Subscriptions;
};

// Keeps subscription alive until object is destroyed. A null object ends it at once, with
// an engine error line: the caller meant to keep it, but nothing would end it otherwise.
void AddTo(Subscription subscription, SceneObject* object);
// The component's scene object.
void AddTo(Subscription subscription, Component* component);

}  // namespace engine
