#pragma once
// The rhythm of the fixed steps: game time comes in by the frame, physics and the fixed
// hooks go out in steps of exactly Time::FixedDeltaTime(). The clock says how many steps a
// frame runs and keeps the leftover for the next frame. The world owns the one that drives
// the game; anything that must know the rhythm ahead (the reference bot lets go in the
// frame that lands closest to upright) asks it instead of keeping a copy.

#include "engine/core/Time.h"

namespace engine {

class FixedStepClock {
public:
    struct Frame {
        int steps = 0;
        double leftover = 0;  // game seconds carried to the next frame
    };

    explicit FixedStepClock(double step = Time::FixedDeltaTime()) : m_Step(step) {}

    double Step() const { return m_Step; }
    double Leftover() const { return m_Leftover; }

    // Takes in a frame of game time: the steps to run now, and what is left over.
    Frame Advance(double gameDelta);
    // What Advance would return after framesAhead further frames of gameDelta each, without
    // moving the clock: Preview(dt, 0) is the coming frame.
    Frame Preview(double gameDelta, int framesAhead = 0) const;
    void Reset() { m_Leftover = 0; }

private:
    static Frame Take(double leftover, double gameDelta, double step);

    double m_Step;
    double m_Leftover = 0;
};

}  // namespace engine
