#pragma once
// An event stream fed by hand: OnNext delivers a value to everyone subscribed at that
// moment (pointer events, button clicks, "level finished"). Subscribers added or removed
// while a value is being delivered are handled as engine::Event handles them.

#include "engine/core/Event.h"
#include "engine/reactive/Observable.h"

#include <memory>

namespace engine {

template <typename T>
class Subject : public ObservableOps<Subject<T>, T> {
public:
    using Observer = std::function<void(const T&)>;

    Subject() : m_Event(std::make_shared<Event<const T&>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) const { m_Event->Raise(value); }

    [[nodiscard]] Subscription Subscribe(Observer observer) const
    {
        return observer ? m_Event->Subscribe(std::move(observer)) : Subscription();
    }

    Observable<T> AsObservable() const
    {
        std::weak_ptr<Event<const T&>> weak = m_Event;
        return Observable<T>([weak](Observer observer) {
            auto e = weak.lock();
            return e ? e->Subscribe(std::move(observer)) : Subscription();
        });
    }

    size_t SubscriberCount() const { return m_Event->SubscriberCount(); }

private:
    std::shared_ptr<Event<const T&>> m_Event;
};

}  // namespace engine
