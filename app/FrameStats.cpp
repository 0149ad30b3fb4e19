/*
 * Collects the cost of each frame and prints a summary of the run. Add sorts a frame time into a
 * histogram of microseconds or, if it is too long for that, into a separate list, and keeps totals
 * beside them. Percentile reads the histogram first and the list after it, which works because the
 * listed times are the longer ones.
 */
#include "FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>

namespace app {

namespace {
constexpr double SIXTY_FPS_BUDGET = 1.0 / 60.0;

void KeepIfLongest(std::vector<FrameStats::LongFrame>& longest, const FrameStats::LongFrame& frame)
{
    // The list is sorted longest first, so its last entry is the one to beat once it is full. On a
    // tie the earlier frame stays.
    if (longest.size() == FrameStats::LONGEST_KEPT && frame.seconds <= longest.back().seconds) return;
    auto at = std::upper_bound(longest.begin(), longest.end(), frame,
                               [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
    longest.insert(at, frame);
    if (longest.size() > FrameStats::LONGEST_KEPT) longest.pop_back();
}

}  // namespace

void FrameStats::Reserve(long long frames)
{
    // A second call keeps the existing counts. If the allocation fails, Add puts the frames into
    // m_LongFrames instead.
    if (frames > 0 && !m_Histogram)
        m_Histogram.reset(static_cast<std::uint32_t*>(std::calloc(HISTOGRAM_MICROSECONDS, sizeof(std::uint32_t))));
}

void FrameStats::Add(double frameSeconds, double loopSeconds, double renderSeconds, long triangles)
{
    if (!m_Histogram) Reserve(1);
    // Rounded to the nearest microsecond: 1.2004 ms is counted in slot 1200. Negative times count
    // as 0.
    const long long us = std::llround(std::max(0.0, frameSeconds) * 1e6);
    if (us < HISTOGRAM_MICROSECONDS && m_Histogram) {
        ++m_Histogram[static_cast<size_t>(us)];
    } else {
        m_LongFrames.push_back(static_cast<float>(frameSeconds));
    }
    if (frameSeconds > SIXTY_FPS_BUDGET) ++m_Over;
    KeepIfLongest(m_Longest, {m_Count, frameSeconds, renderSeconds});
    // Frames that drew nothing are not entered; PrintTriangles finds their number from m_Count.
    if (triangles > 0) ++m_Triangles[triangles];
    ++m_Count;
    m_Total += frameSeconds;
    m_Loop += loopSeconds;
    m_Render += renderSeconds;
}

double FrameStats::Percentile(double p) const
{
    if (m_Count == 0) return 0;
    // Nearest rank: the smallest time that at least p% of the frames do not exceed.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(m_Count));
    // For 5 frames p 50 gives a rank of 2.5, raised to 3; p 0 still asks for the first frame.
    size_t wanted = rank < 1 ? 1 : static_cast<size_t>(rank);
    size_t seen = 0;
    for (size_t us = 0; m_Histogram && us < static_cast<size_t>(HISTOGRAM_MICROSECONDS); ++us) {
        seen += m_Histogram[us];
        if (seen >= wanted) return static_cast<double>(us) * 1e-6;
    }
    std::vector<float> sorted = m_LongFrames;
    std::sort(sorted.begin(), sorted.end());
    // Ranks go on after the histogram: with 98 frames counted there, rank 100 is index 1 of the
    // long ones. The loop ended with seen below wanted, so the subtraction cannot wrap.
    size_t i = std::min(wanted - seen - 1, sorted.size() - 1);
    return sorted[i];
}

void FrameStats::Print(std::ostream& out, double physicsSeconds) const
{
    const size_t n = m_Count;
    auto share = [&](double part) { return m_Total > 0 ? 100.0 * part / m_Total : 0.0; };
    out << fmt::format("springline: stats: {} frames; frame ms p50 {:.2f} p90 {:.2f} p99 {:.2f} max {:.2f}; "
                       "over 16.7 ms {:.1f}%; physics {:.0f}%, frame loop {:.0f}%, render {:.0f}%\n",
                       n, Percentile(50) * 1e3, Percentile(90) * 1e3, Percentile(99) * 1e3, Percentile(100) * 1e3,
                       n ? 100.0 * double(m_Over) / double(n) : 0.0, share(physicsSeconds), share(m_Loop),
                       share(m_Render));
    PrintTriangles(out);
    if (m_Longest.empty()) return;
    out << "springline: stats: longest frames";
    for (size_t i = 0; i < m_Longest.size(); ++i)
        out << fmt::format("{} #{} {:.1f} (render {:.1f})", i ? "," : "", m_Longest[i].index, m_Longest[i].seconds * 1e3,
                           m_Longest[i].renderSeconds * 1e3);
    out << "\n";
}

void FrameStats::PrintTriangles(std::ostream& out) const
{
    const size_t n = m_Count;
    if (m_Triangles.empty()) return;
    // The median over all frames, the ones that drew nothing counted as none.
    const long long drawn = std::accumulate(m_Triangles.begin(), m_Triangles.end(), 0LL,
                                            [](long long sum, const auto& t) { return sum + t.second; });
    const long long zero = static_cast<long long>(n) - drawn;
    const long long middle = (static_cast<long long>(n) - 1) / 2;  // 0-based rank of the median
    long median = 0;
    // Starts past the frames without triangles, which rank lowest. With counts 0, 10, 10, 20, 20
    // the middle rank is 2 and seen goes from 1 to 3 at 10, which is the median.
    long long seen = zero;
    for (const auto& [triangles, frames] : m_Triangles) {
        if (seen > middle) break;
        median = triangles;
        seen += frames;
    }
    out << fmt::format("springline: stats: triangles a frame p50 {} max {}\n", median, m_Triangles.rbegin()->first);
}

}  // namespace app
