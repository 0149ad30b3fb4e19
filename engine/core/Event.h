#pragma once
// Static events that outlive scenes. Subscribing returns a Subscription; dropping it
// unsubscribes, so "subscribe on creation, unsubscribe on destruction" is a member field.
// Raising iterates over a snapshot of the subscriber list, so a handler may subscribe or
// unsubscribe anyone (itself included) while the event is being raised; a handler removed
// during a raise is not called afterwards in that raise.

#include "engine/core/GlobalState.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : m_Unsubscribe(std::move(unsubscribe)) {}
    Subscription(Subscription&& o) noexcept : m_Unsubscribe(std::exchange(o.m_Unsubscribe, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            Dispose();
            m_Unsubscribe = std::exchange(o.m_Unsubscribe, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose()
    {
        if (m_Unsubscribe) std::exchange(m_Unsubscribe, nullptr)();
    }
    bool IsActive() const { return static_cast<bool>(m_Unsubscribe); }

private:
    std::function<void()> m_Unsubscribe;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_State(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
        m_State->entries.push_back(entry);
        std::weak_ptr<State> weakState = m_State;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            auto state = weakState.lock();
            auto e = weakEntry.lock();
            if (!state || !e) return;
            e->alive = false;
            std::erase(state->entries, e);
        });
    }

    void Raise(Args... args) const
    {
        // The state is held for the raise, since a handler may destroy the event itself. The
        // snapshot's buffer is kept from raise to raise, so an event raised every frame does
        // not allocate; a raise inside a handler of the same event takes a buffer of its own.
        std::shared_ptr<State> state = m_State;
        std::vector<std::shared_ptr<Entry>> snapshot = std::move(state->spareSnapshot);
        snapshot.assign(state->entries.begin(), state->entries.end());
        for (auto& e : snapshot) {
            if (e->alive) e->handler(args...);
        }
        snapshot.clear();
        if (snapshot.capacity() > state->spareSnapshot.capacity()) state->spareSnapshot = std::move(snapshot);
    }

    size_t SubscriberCount() const { return m_State->entries.size(); }

    // Drops every subscriber; their subscriptions stay safe to dispose.
    void Clear()
    {
        for (auto& e : m_State->entries) e->alive = false;
        m_State->entries.clear();
    }

private:
    struct Entry {
        Handler handler;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::vector<std::shared_ptr<Entry>> spareSnapshot;  // empty; only its buffer counts
    };
    std::shared_ptr<State> m_State;
};

// An event held in a static (a class's `inline static` member): it outlives every world,
// so its subscribers are dropped by the process's reset path (engine/core/GlobalState.h).
template <typename... Args>
class StaticEvent : public Event<Args...> {
public:
    StaticEvent() : m_Reset("static event", [this] { this->Clear(); }) {}

private:
    GlobalReset m_Reset;
};

}  // namespace engine
