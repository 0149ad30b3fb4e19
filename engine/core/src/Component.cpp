/*
 * Carries a component through its life cycle hooks and steps its timed sequences. Two shared lists
 * track the components still awaiting their start and those with at least one sequence.
 * StartCoroutine runs a sequence up to its first co_await, where an await_transform overload
 * writes a WaitRequest into the promise. RunCoroutines later tests that request against the frame
 * and clocks it is given and resumes what is ready. User code run on the way may stop sequences or
 * destroy the component, so the pass rechecks the life flag and tokens as it goes.
 */
#include "engine/core/Component.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
GlobalReset s_Reset("component lifecycle serial", [] { Component::ResetLifecycleSerial(); });
}

Component::~Component()
{
    m_Coroutines.clear();
    m_Stopped.clear();
    // With m_Coroutines empty this drops the component from s_WithSequences, as MarkStarted does
    // for s_AwaitingStart; otherwise both lists would keep a pointer to a dead component.
    SequencesChanged();
    MarkStarted();
    HierarchyTouched();
}

// Removes in constant time by moving the last entry into the freed slot, so the list's order is
// not kept: when A leaves A, B, C, the list becomes C, B.
void Component::MarkStarted()
{
    m_Started = true;
    if (m_StartSlot < 0) return;
    Component* last = s_AwaitingStart.back();
    s_AwaitingStart[static_cast<size_t>(m_StartSlot)] = last;
    last->m_StartSlot = m_StartSlot;
    s_AwaitingStart.pop_back();
    // Must come after the slot copy above: when this component is itself the last entry, that copy
    // writes to this same field.
    m_StartSlot = -1;
}

// Brings list membership in line with m_Coroutines, so it has to follow each change that may empty
// or first fill that vector. While both already agree it does nothing.
void Component::SequencesChanged()
{
    bool has = !m_Coroutines.empty();
    if (has == (m_SequenceSlot >= 0)) return;
    if (has) {
        m_SequenceSlot = static_cast<int>(s_WithSequences.size());
        s_WithSequences.push_back(this);
        return;
    }
    Component* last = s_WithSequences.back();
    s_WithSequences[static_cast<size_t>(m_SequenceSlot)] = last;
    last->m_SequenceSlot = m_SequenceSlot;
    s_WithSequences.pop_back();
    m_SequenceSlot = -1;
}

Transform& Component::GetTransform() const { return m_Owner->GetTransform(); }

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_Owner && m_Owner->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    if (m_Hooks & (HOOK_FIXED_UPDATE | HOOK_UPDATE | HOOK_LATE_UPDATE | HOOK_STEADY_SPIN)) HierarchyTouched();
    else ++s_HierarchySerial;
    // Before Awake, or on an inactive object, only the flag changes and no hook runs.
    if (!m_Awake || !m_Owner || !m_Owner->ActiveInHierarchy()) return;
    if (enabled) CallEnable();
    else CallDisable();
}

void Component::CallAwake()
{
    m_Awake = true;
    if (!m_Started && m_StartSlot < 0) {
        m_StartSlot = static_cast<int>(s_AwaitingStart.size());
        s_AwaitingStart.push_back(this);
    }
    ++s_LifecycleSerial;
    HierarchyTouched();
    // The hook comes last, so whatever it calls finds the component already awake and listed.
    Awake();
}

void Component::CallEnable()
{
    m_EnabledCalled = true;
    ++s_LifecycleSerial;
    OnEnable();
}

void Component::CallDisable()
{
    if (!m_EnabledCalled) return;
    // Cleared before the hook, so a nested disable from inside OnDisable does not run it twice.
    m_EnabledCalled = false;
    OnDisable();
}

CoroutineHandle Component::StartCoroutine(Task task)
{
    // A refused task yields an empty handle. The enabled flag is not tested: a disabled component
    // on an active object can still start sequences.
    if (!task.Valid() || !m_Owner || !m_Owner->ActiveInHierarchy() || IsDestroying()) return {};
    task.GetHandle().promise().owner = this;
    // Copied now because the sequence may finish during its first run, and ResumeOne then erases
    // the Running that raw points to.
    auto done = task.GetHandle().promise().done;
    auto run = std::make_unique<Running>();
    run->task = std::move(task);
    std::weak_ptr<bool> token = run->token;
    Running* raw = run.get();
    m_Coroutines.push_back(std::move(run));
    SequencesChanged();
    // Runs at once up to its first wait.
    ResumeOne(*raw);
    return CoroutineHandle(done, token);
}

void Component::ResumeOne(Running& r)
{
    std::weak_ptr<bool> token = r.token;
    auto life = Life();
    // A depth above zero tells StopAllCoroutines that one of these sequences is on the call stack,
    // so stopped frames must be parked in m_Stopped.
    ++m_ResumeDepth;
    r.task.GetHandle().resume();
    --m_ResumeDepth;
    if (m_ResumeDepth == 0) m_Stopped.clear();
    // The sequence may have stopped all sequences, itself included.
    if (!life->alive || token.expired()) return;
    if (r.task.Done()) {
        std::erase_if(m_Coroutines, [&](auto& p) { return p.get() == &r; });
        SequencesChanged();
    }
}

void Component::StopAllCoroutines()
{
    // Move out first: destroying a frame may run destructors that touch this list.
    auto old = std::move(m_Coroutines);
    m_Coroutines.clear();
    SequencesChanged();
    // Expires the weak tokens held by a running pass, which then skips these sequences.
    for (auto& r : old) r->token.reset();
    // The frame being stopped may be the one executing this call, and destroying a coroutine that
    // is not suspended is undefined behaviour.
    if (m_ResumeDepth > 0) {
        for (auto& r : old) m_Stopped.push_back(std::move(r));
        return;
    }
    old.clear();
}

namespace {
// The sequences of one component as its pass began, kept from frame to frame so a pass
// allocates nothing; one set per depth, as a sequence may run a frame's passes itself.
struct CoroutineSnapshot {
    std::vector<std::weak_ptr<bool>> tokens;
    std::vector<void*> running;
};
// Held by pointer so that a set keeps its address when a deeper pass makes this vector grow;
// SnapshotUse holds a reference to it.
std::vector<std::unique_ptr<CoroutineSnapshot>> g_Snapshots;
size_t g_SnapshotDepth = 0;

struct SnapshotUse {
    CoroutineSnapshot& s;
    SnapshotUse() : s(Take()) {}
    ~SnapshotUse()
    {
        s.tokens.clear();
        s.running.clear();
        --g_SnapshotDepth;
    }
    static CoroutineSnapshot& Take()
    {
        if (g_Snapshots.size() <= g_SnapshotDepth) g_Snapshots.push_back(std::make_unique<CoroutineSnapshot>());
        return *g_Snapshots[g_SnapshotDepth++];
    }
};
}  // namespace

namespace {
// Absorbs rounding in summed times: a wait until 2.0 is over at 1.99999995.
constexpr double WAIT_EPS = 1e-7;

// Whether a sequence's wait may be over: a time come, a frame passed, a child done. A condition
// is only known by calling it, so it counts as maybe over.
bool MayBeDue(const WaitRequest& w, long long frame, double gameTime, double realTime)
{
    // A wait made in frame 10 is first looked at in frame 11, even one of zero seconds.
    if (w.suspendedFrame >= frame) return false;
    switch (w.kind) {
    case WaitRequest::EKind::NEXT_FRAME: return true;
    case WaitRequest::EKind::GAME_TIME: return gameTime + WAIT_EPS >= w.until;
    case WaitRequest::EKind::REAL_TIME: return realTime + WAIT_EPS >= w.until;
    case WaitRequest::EKind::CONDITION: return true;
    case WaitRequest::EKind::CHILD: return !w.childDone || *w.childDone;
    }
    return true;
}
}  // namespace

void Component::RunCoroutines(long long frame, double gameTime, double realTime)
{
    if (m_Coroutines.empty()) return;
    // Most frames a component's sequences all wait for a time still to come (a pendulum's half
    // swing): then none resumes, and the snapshot of them need not be taken.
    bool anyDue = false;
    for (const auto& r : m_Coroutines)
        if (MayBeDue(r->task.GetHandle().promise().wait, frame, gameTime, realTime)) {
            anyDue = true;
            break;
        }
    if (!anyDue) return;
    SnapshotUse use;
    std::vector<std::weak_ptr<bool>>& tokens = use.s.tokens;
    std::vector<void*>& snapshot = use.s.running;
    for (auto& r : m_Coroutines) {
        snapshot.push_back(r.get());
        tokens.push_back(r->token);
    }
    // The pass walks the snapshot because a resumed sequence may add to or erase from
    // m_Coroutines. Sequences started meanwhile are left for a later pass.
    auto life = Life();
    for (size_t i = 0; i < snapshot.size(); ++i) {
        if (!life->alive || !m_Owner->ActiveInHierarchy()) return;
        if (tokens[i].expired()) continue;
        Running& r = *static_cast<Running*>(snapshot[i]);
        WaitRequest& w = r.task.GetHandle().promise().wait;
        if (w.suspendedFrame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
        case WaitRequest::EKind::NEXT_FRAME: ready = true; break;
        case WaitRequest::EKind::GAME_TIME: ready = gameTime + WAIT_EPS >= w.until; break;
        case WaitRequest::EKind::REAL_TIME: ready = realTime + WAIT_EPS >= w.until; break;
        case WaitRequest::EKind::CONDITION: ready = !w.condition || w.condition(); break;
        case WaitRequest::EKind::CHILD: ready = !w.childDone || *w.childDone; break;
        }
        if (!ready) continue;
        // The condition called above may itself have stopped this sequence.
        if (tokens[i].expired()) continue;
        ResumeOne(r);
    }
}

// ---- promise ----

void Task::promise_type::unhandled_exception()
{
    *done = true;
    // Rethrowing gives access to the exception's type and message. The done flag is already set,
    // so a parent waiting on this sequence goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        EngineError(std::string("timed sequence stopped by an exception: ") + e.what());
    } catch (...) {
        EngineError("timed sequence stopped by an unknown exception");
    }
}

Task::Suspend Task::promise_type::await_transform(WaitForSeconds w)
{
    wait = {};
    wait.kind = WaitRequest::EKind::GAME_TIME;
    // The deadline is fixed at the await: 0.5 seconds requested at game time 3.0 gives 3.5.
    wait.until = Time::TimeSinceStart() + w.seconds;
    wait.suspendedFrame = Time::FrameCount();
    return {};
}

Task::Suspend Task::promise_type::await_transform(WaitForSecondsRealtime w)
{
    wait = {};
    wait.kind = WaitRequest::EKind::REAL_TIME;
    wait.until = Time::RealtimeSinceStartup() + w.seconds;
    wait.suspendedFrame = Time::FrameCount();
    return {};
}

Task::Suspend Task::promise_type::await_transform(NextFrame)
{
    wait = {};
    wait.kind = WaitRequest::EKind::NEXT_FRAME;
    wait.suspendedFrame = Time::FrameCount();
    return {};
}

Task::Suspend Task::promise_type::await_transform(WaitUntil w)
{
    wait = {};
    wait.kind = WaitRequest::EKind::CONDITION;
    wait.condition = std::move(w.condition);
    wait.suspendedFrame = Time::FrameCount();
    return {};
}

Task::Suspend Task::promise_type::await_transform(Task child)
{
    wait = {};
    wait.kind = WaitRequest::EKind::CHILD;
    // Read before the task is moved away below. An invalid child leaves null, which counts as
    // done.
    wait.childDone = child.Valid() ? child.GetHandle().promise().done : nullptr;
    wait.suspendedFrame = Time::FrameCount();
    // The child joins the same component's list behind its parent. If it ends during a pass, the
    // parent has already been checked and goes on in a later one.
    if (owner) owner->StartCoroutine(std::move(child));
    return {};
}

}  // namespace engine
