#pragma once
// Owner of every running tween, sequence and delayed call of a world. It advances them
// once a frame after the timed sequences (delayed calls first, then tweens), by the game
// step or the real step as each asks, and drops them when they finish, are killed, lose
// their linked object or their target. Tests step it by hand with Step().

#include "engine/core/World.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

struct TweenState;

class TweenSystem final : public System {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The current world's system, created on first use; null (with an engine error line)
    // when there is no world.
    static TweenSystem* Current();
    // The world's system; with create, made when the world has none.
    static TweenSystem* Of(World& world, bool create);

    void OnAfterSequences() override;
    void OnSceneUnloading() override;
    // One update: game-time tweens advance by dt, real-time ones by unscaledDt.
    void Step(float dt, float unscaledDt);

    // Tweens and delayed calls that are still to run (nested ones count with their sequence).
    size_t ActiveCount() const;

    int Kill(const void* target, bool complete);
    int Kill(std::string_view id, bool complete);
    int KillAll(bool complete);

    // Takes a new tween or delayed call; it runs from the next update.
    void Add(std::shared_ptr<TweenState> state);

private:
    template <typename Match>
    int KillMatching(Match&& match, bool complete);
    void Compact();

    std::vector<std::shared_ptr<TweenState>> m_Calls;
    std::vector<std::shared_ptr<TweenState>> m_Tweens;
    // Added while stepping; they join the lists once the step is over.
    std::vector<std::shared_ptr<TweenState>> m_Added;
    bool m_Stepping = false;
};

}  // namespace engine
