#pragma once
// Observable streams: something that delivers values to subscribers, in the style the
// game's code is written in (subjects for event streams, reactive properties for values).
// Subscribing returns an engine::Subscription; dropping it ends the subscription, and
// AddTo (SubscriptionHolder.h) ties it to a scene object instead.
//
// Operators build new streams on top of a source, lazily: nothing happens until someone
// subscribes, and each subscriber gets its own chain.
//   pointerUps.Where([](const PointerEvent& e) { return e.onButton; })
//             .Select([](const PointerEvent& e) { return e.position; })
//             .First()
//             .Subscribe(fn);
// A stream made from a subject or property does not keep its source alive; once the
// source is gone, new subscriptions receive nothing.

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// The value of a stream that only says "it happened" (a click, a level start).
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <typename T>
class Observable;

// Where / Select / Take / First for every stream type; Derived provides AsObservable().
template <typename Derived, typename T>
class ObservableOps {
public:
    using Observer = std::function<void(const T&)>;

    // Passes on the values for which pred is true.
    Observable<T> Where(std::function<bool(const T&)> pred) const;
    // Passes on fn(value).
    template <typename Fn>
    auto Select(Fn fn) const -> Observable<std::decay_t<std::invoke_result_t<Fn&, const T&>>>;
    // Passes on the first n values, then lets go of the source.
    Observable<T> Take(int n) const;
    Observable<T> First() const { return Take(1); }

private:
    Observable<T> Source() const { return static_cast<const Derived&>(*this).AsObservable(); }
};

template <typename T>
class Observable : public ObservableOps<Observable<T>, T> {
public:
    using Observer = std::function<void(const T&)>;
    using SubscribeFn = std::function<Subscription(Observer)>;

    // A stream that never delivers anything.
    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : m_Subscribe(std::move(subscribe)) {}

    [[nodiscard]] Subscription Subscribe(Observer observer) const
    {
        return m_Subscribe && observer ? m_Subscribe(std::move(observer)) : Subscription();
    }
    Observable AsObservable() const { return *this; }

private:
    SubscribeFn m_Subscribe;
};

template <typename Derived, typename T>
Observable<T> ObservableOps<Derived, T>::Where(std::function<bool(const T&)> pred) const
{
    return Observable<T>([src = Source(), pred = std::move(pred)](Observer out) {
        return src.Subscribe([pred, out = std::move(out)](const T& v) {
            if (pred(v)) out(v);
        });
    });
}

template <typename Derived, typename T>
template <typename Fn>
auto ObservableOps<Derived, T>::Select(Fn fn) const -> Observable<std::decay_t<std::invoke_result_t<Fn&, const T&>>>
{
    using U = std::decay_t<std::invoke_result_t<Fn&, const T&>>;
    return Observable<U>([src = Source(), fn = std::move(fn)](std::function<void(const U&)> out) {
        return src.Subscribe([fn, out = std::move(out)](const T& v) mutable { out(fn(v)); });
    });
}

template <typename Derived, typename T>
Observable<T> ObservableOps<Derived, T>::Take(int n) const
{
    return Observable<T>([src = Source(), n](Observer out) -> Subscription {
        if (n <= 0) return {};
        struct State {
            int left;
            Subscription upstream;
        };
        auto state = std::make_shared<State>(State{n, {}});
        std::weak_ptr<State> weak = state;
        state->upstream = src.Subscribe([weak, out = std::move(out)](const T& v) {
            auto s = weak.lock();
            if (!s || s->left <= 0) return;
            // Counted before delivering, so a value raised from inside out() is not an extra one.
            --s->left;
            out(v);
            if (s->left == 0) s->upstream.Dispose();
        });
        // A source that delivers at once (a property) may have used up the count already;
        // a source that is gone gave nothing to hold.
        if (state->left == 0 || !state->upstream.IsActive()) {
            state->upstream.Dispose();
            return {};
        }
        return Subscription([state] {
            state->left = 0;
            state->upstream.Dispose();
        });
    });
}

}  // namespace engine
