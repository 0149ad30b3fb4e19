#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/src/TweenState.h"

#include <algorithm>

namespace engine {

namespace {
// The last world asked for and its tween system: every tween started asks, and finding a
// system among a world's systems is a cast of each. Forgotten when the system goes, and at
// every scene unload (a world's teardown unloads first), so a later world at the same
// address is never taken for this one.
struct Found {
    const World* world = nullptr;
    TweenSystem* system = nullptr;
};
Found s_Found;
}  // namespace

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem()
{
    if (s_Found.system == this) s_Found = {};
}

void TweenSystem::OnSceneUnloading()
{
    if (s_Found.system == this) s_Found = {};
}

TweenSystem* TweenSystem::Of(World& world, bool create)
{
    if (s_Found.world == &world && s_Found.system) return s_Found.system;
    TweenSystem* system = create ? &world.EnsureSystem<TweenSystem>() : world.GetSystem<TweenSystem>();
    if (system) s_Found = {&world, system};
    return system;
}

TweenSystem* TweenSystem::Current()
{
    World* world = World::CurrentOrNull();
    if (!world) {
        EngineError("tween: there is no world to run it in; ignored");
        return nullptr;
    }
    return Of(*world, true);
}

void TweenSystem::OnAfterSequences() { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenSystem::Add(std::shared_ptr<TweenState> state)
{
    if (!state) return;
    if (m_Stepping) m_Added.push_back(std::move(state));
    else if (state->kind == TweenState::EKind::CALL) m_Calls.push_back(std::move(state));
    else m_Tweens.push_back(std::move(state));
}

void TweenSystem::Step(float dt, float unscaledDt)
{
    const bool outer = !m_Stepping;
    m_Stepping = true;
    // Lists do not change while stepping (new tweens wait in m_Added), so the states stay put.
    for (size_t i = 0, n = m_Calls.size(); i < n; ++i) {
        TweenState& s = *m_Calls[i];
        if (!s.nested) tween_play::Advance(s, s.realTime ? unscaledDt : dt);
    }
    for (size_t i = 0, n = m_Tweens.size(); i < n; ++i) {
        TweenState& s = *m_Tweens[i];
        if (!s.nested) tween_play::Advance(s, s.realTime ? unscaledDt : dt);
    }
    if (outer) {
        m_Stepping = false;
        Compact();
    }
}

void TweenSystem::Compact()
{
    auto gone = [](const std::shared_ptr<TweenState>& s) { return s->Dead() || s->nested; };
    std::erase_if(m_Calls, gone);
    std::erase_if(m_Tweens, gone);
    for (auto& s : m_Added) {
        if (gone(s)) continue;
        if (s->kind == TweenState::EKind::CALL) m_Calls.push_back(std::move(s));
        else m_Tweens.push_back(std::move(s));
    }
    m_Added.clear();
}

size_t TweenSystem::ActiveCount() const
{
    size_t n = 0;
    for (auto* list : {&m_Calls, &m_Tweens, &m_Added})
        for (auto& s : *list)
            if (!s->Dead() && !s->nested) ++n;
    return n;
}

namespace {

// Nested tweens that match are stopped inside their sequence, which plays on without them.
template <typename Match>
int KillNested(TweenState& seq, Match& match)
{
    int n = 0;
    for (auto& item : seq.items) {
        if (!item.tween || item.tween->killed) continue;
        if (match(*item.tween)) {
            item.tween->killed = true;
            ++n;
        } else {
            n += KillNested(*item.tween, match);
        }
    }
    return n;
}

}  // namespace

template <typename Match>
int TweenSystem::KillMatching(Match&& match, bool complete)
{
    // Completing fires callbacks that may start tweens: they wait in m_Added meanwhile.
    const bool outer = !m_Stepping;
    m_Stepping = true;
    int n = 0;
    for (auto* list : {&m_Calls, &m_Tweens, &m_Added}) {
        for (size_t i = 0, count = list->size(); i < count; ++i) {
            std::shared_ptr<TweenState> s = (*list)[i];
            if (s->Dead() || s->nested) continue;
            if (match(*s)) {
                ++n;
                if (complete) tween_play::Complete(*s);
                else s->killed = true;
            } else {
                n += KillNested(*s, match);
            }
        }
    }
    if (outer) {
        m_Stepping = false;
        Compact();
    }
    return n;
}

int TweenSystem::Kill(const void* target, bool complete)
{
    return KillMatching([target](const TweenState& s) { return s.target == target; }, complete);
}

int TweenSystem::Kill(std::string_view id, bool complete)
{
    return KillMatching([id](const TweenState& s) { return !s.id.empty() && s.id == id; }, complete);
}

int TweenSystem::KillAll(bool complete)
{
    return KillMatching([](const TweenState&) { return true; }, complete);
}

}  // namespace engine
