#include "FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace app {

namespace {
constexpr double SIXTY_FPS_BUDGET = 1.0 / 60.0;
}

void FrameStats::Reserve(long long frames)
{
    if (frames <= 0) return;
    m_Frames.reserve(static_cast<size_t>(std::min<long long>(frames, 10'000'000)));
    m_Triangles.reserve(m_Frames.capacity());
}

void FrameStats::Add(double frameSeconds, double loopSeconds, double renderSeconds, long triangles)
{
    m_Frames.push_back(static_cast<float>(frameSeconds));
    m_Triangles.push_back(triangles);
    m_Total += frameSeconds;
    m_Loop += loopSeconds;
    m_Render += renderSeconds;
}

double FrameStats::Percentile(double p) const
{
    if (m_Frames.empty()) return 0;
    std::vector<float> sorted = m_Frames;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time that at least p% of the frames do not exceed.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

void FrameStats::Print(std::ostream& out, double physicsSeconds) const
{
    const size_t n = m_Frames.size();
    const size_t over = static_cast<size_t>(
        std::count_if(m_Frames.begin(), m_Frames.end(), [](float f) { return f > SIXTY_FPS_BUDGET; }));
    auto share = [&](double part) { return m_Total > 0 ? 100.0 * part / m_Total : 0.0; };
    out << fmt::format("springline: stats: {} frames; frame ms p50 {:.2f} p90 {:.2f} p99 {:.2f} max {:.2f}; "
                       "over 16.7 ms {:.1f}%; physics {:.0f}%, frame loop {:.0f}%, render {:.0f}%\n",
                       n, Percentile(50) * 1e3, Percentile(90) * 1e3, Percentile(99) * 1e3, Percentile(100) * 1e3,
                       n ? 100.0 * double(over) / double(n) : 0.0, share(physicsSeconds), share(m_Loop),
                       share(m_Render));
    if (n == 0 || *std::max_element(m_Triangles.begin(), m_Triangles.end()) == 0) return;
    std::vector<long> sorted = m_Triangles;
    std::sort(sorted.begin(), sorted.end());
    out << fmt::format("springline: stats: triangles a frame p50 {} max {}\n", sorted[(n - 1) / 2], sorted.back());
}

}  // namespace app
