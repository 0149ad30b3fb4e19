#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   engine::Task ReachedGoal() {
//       co_await engine::WaitForSeconds(1.9f);     // game time
//       co_await engine::WaitForSecondsRealtime(0.7f);
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await Child();                          // runs a nested sequence to its end
//   }
//   StartCoroutine(ReachedGoal());
//
// A started sequence runs at once up to its first wait; later it is resumed in the frame's
// sequence phase, never in the frame in which it suspended. It stops when its owner is
// destroyed, its owner's object is deactivated or StopAllCoroutines is called, and never
// resumes on a destroyed owner.

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

struct WaitRequest {
    enum class EKind { NEXT_FRAME, GAME_TIME, REAL_TIME, CONDITION, CHILD };
    EKind kind = EKind::NEXT_FRAME;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<bool> childDone;
    long long suspendedFrame = 0;
};

struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitRequest wait;
        Component* owner = nullptr;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { *done = true; }
        void unhandled_exception();

        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(Task child);
    };

    Task() = default;
    explicit Task(Handle h) : m_Handle(h) {}
    Task(Task&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            Destroy();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    Handle GetHandle() const { return m_Handle; }
    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }

private:
    void Destroy()
    {
        if (m_Handle) std::exchange(m_Handle, {}).destroy();
    }
    Handle m_Handle;
};

// Tells whether a started sequence has finished (or was stopped).
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<bool> done, std::weak_ptr<bool> running)
        : m_Done(std::move(done)), m_Running(std::move(running))
    {
    }
    bool IsRunning() const { return m_Done && !*m_Done && !m_Running.expired(); }

private:
    std::shared_ptr<bool> m_Done;
    std::weak_ptr<bool> m_Running;
};

}  // namespace engine
