#pragma once
// The rule that decides which taps on a game button count. Press durations (the k-th
// pointer-up of a cycle minus its k-th pointer-down, in real time) are paired in order
// with the clicks the button reports; a pair counts when its press lasted more than 0 and
// less than 1 second. The first pair that counts ends the cycle: everything still unpaired
// is forgotten, so a press released off the button, or a long press, cannot shift later
// taps once a tap has gone through. Pairs that do not count are dropped and the cycle goes
// on.
//
// Pure bookkeeping: the caller feeds the button's events and acts on the answer.

#include <deque>

namespace Kestrova::Extensions {

class OneClickFilter {
public:
    static constexpr double MAX_PRESS_SECONDS = 1.0;

    // Each returns true when this event completes a pair that counts (the cycle has then
    // restarted).
    bool PointerDown(double realTime);
    bool PointerUp(double realTime);
    bool Click();

    void Restart();

private:
    bool Pair();

    std::deque<double> m_Downs;
    std::deque<double> m_Ups;
    std::deque<double> m_Durations;
    int m_Clicks = 0;
};

}  // namespace Kestrova::Extensions
