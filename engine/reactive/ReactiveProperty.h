#pragma once
// A value that tells its subscribers when it changes (the coin count, the stage, a flag
// the UI shows). A new subscriber receives the current value at once, so a view set up
// from a subscription is right from its first frame. Setting a value equal (operator==)
// to the current one notifies nobody.
//
// Subscribers always receive the property's live value: if one of them sets the property
// again, the others see the newest value, so everyone ends on the same one.

#include "engine/core/Event.h"
#include "engine/reactive/Observable.h"

#include <memory>
#include <utility>

namespace engine {

template <typename T>
class ReactiveProperty : public ObservableOps<ReactiveProperty<T>, T> {
public:
    using Observer = std::function<void(const T&)>;

    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : m_Core(std::make_shared<Core>(std::move(initial))) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return m_Core->value; }

    void SetValue(T value)
    {
        if (m_Core->value == value) return;
        m_Core->value = std::move(value);
        Notify();
    }
    // Notifies even when the value is unchanged (a view that must redraw).
    void SetValueAndForceNotify(T value)
    {
        m_Core->value = std::move(value);
        Notify();
    }

    // Calls observer with the current value now, then with every change.
    [[nodiscard]] Subscription Subscribe(Observer observer) const { return SubscribeCore(m_Core, std::move(observer)); }

    Observable<T> AsObservable() const
    {
        std::weak_ptr<Core> weak = m_Core;
        return Observable<T>([weak](Observer observer) {
            auto core = weak.lock();
            return core ? SubscribeCore(core, std::move(observer)) : Subscription();
        });
    }

    size_t SubscriberCount() const { return m_Core->changed.SubscriberCount(); }

private:
    struct Core {
        explicit Core(T v) : value(std::move(v)) {}
        T value;
        Event<const T&> changed;
    };

    static Subscription SubscribeCore(const std::shared_ptr<Core>& core, Observer observer)
    {
        if (!observer) return {};
        Subscription s = core->changed.Subscribe(observer);
        observer(core->value);
        return s;
    }

    void Notify()
    {
        // Held for the raise: a subscriber may drop the property's owner meanwhile.
        std::shared_ptr<Core> core = m_Core;
        core->changed.Raise(core->value);
    }

    std::shared_ptr<Core> m_Core;
};

}  // namespace engine
