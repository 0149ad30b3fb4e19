#pragma once
// --stats: what a run's frames cost, printed when it ends. Per frame the wall time of the
// whole frame (input, world frame, render, present), split into the world's frame loop and
// the render; the physics' own share comes from the physics world's step clock.
//
//   springline: stats: 1200 frames; frame ms p50 1.20 p90 1.51 p99 2.30 max 4.10; over 16.7 ms 0.0%;
//   physics 31%, frame loop 62%, render 0%
//
// In the window a second line gives the triangles a frame handed to the GL:
//
//   springline: stats: triangles a frame p50 8120 max 9044
//
// and a last line names the longest frames (their number from 0, whole time and render part),
// so a slow frame can be found again in a replay:
//
//   springline: stats: longest frames #2 240.1 (render 12.0), #418 21.3 (render 19.9)

#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

namespace app {

class FrameStats {
public:
    void Reserve(long long frames);
    // One frame: its whole wall time, the world frame's part and the render's part.
    void Add(double frameSeconds, double loopSeconds, double renderSeconds, long triangles = 0);
    // physicsSeconds: the physics steps' wall time over the same frames.
    void Print(std::ostream& out, double physicsSeconds) const;

    // The p-th percentile of the frame times, in seconds (p in [0, 100]), to the microsecond.
    double Percentile(double p) const;
    size_t FrameCount() const { return m_Count; }

    struct LongFrame {
        size_t index = 0;
        double seconds = 0, renderSeconds = 0;
    };
    // The longest frames so far, longest first (at most LONGEST_KEPT).
    const std::vector<LongFrame>& Longest() const { return m_Longest; }
    static constexpr size_t LONGEST_KEPT = 8;

private:
    void PrintTriangles(std::ostream& out) const;
    // Frame times are counted per microsecond up to a tenth of a second, so a run of any
    // length keeps the same memory (a soak reads the game's resident memory with --stats on);
    // the rare longer frames are kept one by one. The counts are zeroed memory from the
    // system, so only the pages the run's frame times fall on become part of the game's
    // memory (a few of the 400 KB, where a filled vector made all of them resident).
    static constexpr long long HISTOGRAM_MICROSECONDS = 100'000;
    struct FreeCounts {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint32_t[], FreeCounts> m_Histogram;
    std::vector<float> m_LongFrames;
    std::vector<LongFrame> m_Longest;
    std::map<long, long long> m_Triangles;  // triangles a frame -> frames; few distinct values
    size_t m_Count = 0, m_Over = 0;
    double m_Total = 0, m_Loop = 0, m_Render = 0;
};

}  // namespace app
