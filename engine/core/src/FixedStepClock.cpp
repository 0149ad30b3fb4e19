#include "engine/core/FixedStepClock.h"

namespace engine {

namespace {
// Frame times arrive rounded to float: a step that is due to within this is due now.
constexpr double DUE_TOLERANCE = 1e-9;
}  // namespace

FixedStepClock::Frame FixedStepClock::Take(double leftover, double gameDelta, double step)
{
    Frame f;
    f.leftover = leftover + gameDelta;
    while (f.leftover + DUE_TOLERANCE >= step) {
        f.leftover -= step;
        ++f.steps;
    }
    return f;
}

FixedStepClock::Frame FixedStepClock::Advance(double gameDelta)
{
    Frame f = Take(m_Leftover, gameDelta, m_Step);
    m_Leftover = f.leftover;
    return f;
}

FixedStepClock::Frame FixedStepClock::Preview(double gameDelta, int framesAhead) const
{
    Frame f{0, m_Leftover};
    for (int i = 0; i <= framesAhead; ++i) f = Take(f.leftover, gameDelta, m_Step);
    return f;
}

}  // namespace engine
