/*
 * Queues presses, releases and clicks separately and matches them oldest first, so a click may
 * arrive before or after its pointer-up.
 */
#include "extensions/OneClickFilter.h"

namespace Kestrova::Extensions {

bool OneClickFilter::PointerDown(double realTime)
{
    m_Downs.push_back(realTime);
    return Pair();
}

bool OneClickFilter::PointerUp(double realTime)
{
    m_Ups.push_back(realTime);
    return Pair();
}

bool OneClickFilter::Click()
{
    ++m_Clicks;
    return Pair();
}

void OneClickFilter::Restart()
{
    m_Downs.clear();
    m_Ups.clear();
    m_Durations.clear();
    m_Clicks = 0;
}

bool OneClickFilter::Pair()
{
    while (!m_Downs.empty() && !m_Ups.empty()) {
        m_Durations.push_back(m_Ups.front() - m_Downs.front());
        m_Downs.pop_front();
        m_Ups.pop_front();
    }
    while (m_Clicks > 0 && !m_Durations.empty()) {
        double d = m_Durations.front();
        m_Durations.pop_front();
        --m_Clicks;
        // Down at 10.0 and up at 10.3 give 0.3, which counts; exactly 1.0 does not, and uses up
        // its click.
        if (d > 0.0 && d < MAX_PRESS_SECONDS) {
            Restart();
            return true;
        }
    }
    return false;
}

}  // namespace Kestrova::Extensions
