#pragma once
// Game time (scaled by the time scale) and real time (unscaled). The windowed build
// measures frames; the headless build advances exactly 1/60 s of real time a frame, so a
// headless run is a pure function of its inputs and seed. A frame never advances more
// than 1/3 s of game time. Physics runs in fixed steps of 0.02 s of game time.

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double TimeSinceStart();  // game time at the start of this frame
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static long long FrameCount();
    static float FixedDeltaTime() { return 0.02f; }
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool InFixedStep();

    // Driven by the world.
    static void Reset();
    // gameTimeHeld: real time passes, game time does not (the world is suspended).
    static void BeginFrame(double realDelta, bool gameTimeHeld = false);
    static void SetInFixedStep(bool v);
    static constexpr double MAX_GAME_DELTA = 1.0 / 3.0;
};

}  // namespace engine
