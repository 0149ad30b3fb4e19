/*
 * Keeps one process-wide clock that BeginFrame advances and the static getters read. Real time
 * grows by the raw delta, game time by a scaled and capped one, or by nothing while it is held.
 * While the fixed-step flag is set, DeltaTime answers with the fixed step instead of the frame's
 * delta.
 */
#include "engine/core/Time.h"
#include "engine/core/GlobalState.h"

#include <algorithm>

namespace engine {
namespace {
struct Clock {
    double gameTime = 0;
    double realTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    long long frame = 0;
    int targetFps = 60;
    bool inFixed = false;
};
Clock g_Clock;
GlobalReset s_Reset("time", [] { Time::Reset(); });
}  // namespace

float Time::DeltaTime() { return g_Clock.inFixed ? FixedDeltaTime() : g_Clock.delta; }
float Time::UnscaledDeltaTime() { return g_Clock.unscaledDelta; }
double Time::TimeSinceStart() { return g_Clock.gameTime; }
double Time::RealtimeSinceStartup() { return g_Clock.realTime; }
float Time::TimeScale() { return g_Clock.scale; }
// A negative scale becomes 0, which stops game time.
void Time::SetTimeScale(float scale) { g_Clock.scale = std::max(0.0f, scale); }
long long Time::FrameCount() { return g_Clock.frame; }
int Time::TargetFrameRate() { return g_Clock.targetFps; }
void Time::SetTargetFrameRate(int fps) { g_Clock.targetFps = fps; }
bool Time::InFixedStep() { return g_Clock.inFixed; }
void Time::SetInFixedStep(bool v) { g_Clock.inFixed = v; }
void Time::Reset() { g_Clock = Clock{}; }

void Time::BeginFrame(double realDelta, bool gameTimeHeld)
{
    g_Clock.frame++;
    g_Clock.unscaledDelta = static_cast<float>(realDelta);
    g_Clock.realTime += realDelta;
    // With scale 0.5, a real delta of 0.02 gives 0.01; MAX_GAME_DELTA caps the scaled product, not
    // the real delta.
    double game = gameTimeHeld ? 0.0 : std::min(realDelta * g_Clock.scale, MAX_GAME_DELTA);
    g_Clock.delta = static_cast<float>(game);
    g_Clock.gameTime += game;
}

}  // namespace engine
