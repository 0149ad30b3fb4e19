#pragma once
// The touch storm: a seeded monkey that plays the game with random presses, holds,
// releases and clicks, half of them aimed at the buttons that are on screen in this frame
// (found by walking every Button of the loaded scenes, so new screens and dialogs are
// reached without a list), and checks after every frame what must always hold:
// - the money is never negative and the level counter never below 1;
// - at most one shown dialog is the current one, and the current one is alive;
// - a started level ends at most once (one complete or failed event, and the play counter
//   moves by at most one between two level starts).
// A broken rule stops the run with the frame and what broke.

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace engine {
class World;
}

namespace app {

class TouchStorm {
public:
    explicit TouchStorm(std::uint64_t seed);
    ~TouchStorm();
    TouchStorm(const TouchStorm&) = delete;
    TouchStorm& operator=(const TouchStorm&) = delete;

    // Before a frame: picks this frame's touch.
    void BeforeFrame(engine::World& world);
    // After it: checks the rules; false (with Finding() set) when one broke.
    bool AfterFrame(engine::World& world);

    const std::string& Finding() const { return m_Finding; }
    // "touch-storm: 10000 frames, 812 clicks on 23 buttons, scenes ..., dialogs ..., 14 levels ended, no finding"
    std::string Summary() const;

private:
    bool Fail(const std::string& what);
    void SetButton(bool down, engine::Vec2 at);

    std::mt19937_64 m_Rng;
    long long m_Frame = 0;
    bool m_Down = false;
    int m_HoldFrames = 0;
    engine::Vec2 m_At{0.0f};
    long long m_Clicks = 0;
    std::set<std::string> m_ButtonsClicked;
    std::set<std::string> m_Scenes;
    std::set<std::string> m_Dialogs;
    int m_LevelsStarted = 0;
    int m_EndsThisLevel = 0;
    int m_LevelsEnded = 0;
    int m_PlayCountAtStart = -1;
    std::string m_Finding;
    engine::Subscription m_StartSub, m_CompleteSub, m_FailedSub;
};

}  // namespace app
