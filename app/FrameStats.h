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

#include <iosfwd>
#include <vector>

namespace app {

class FrameStats {
public:
    void Reserve(long long frames);
    // One frame: its whole wall time, the world frame's part and the render's part.
    void Add(double frameSeconds, double loopSeconds, double renderSeconds, long triangles = 0);
    // physicsSeconds: the physics steps' wall time over the same frames.
    void Print(std::ostream& out, double physicsSeconds) const;

    // The p-th percentile of the frame times, in seconds (p in [0, 100]).
    double Percentile(double p) const;
    size_t FrameCount() const { return m_Frames.size(); }

private:
    std::vector<float> m_Frames;
    std::vector<long> m_Triangles;
    double m_Total = 0, m_Loop = 0, m_Render = 0;
};

}  // namespace app
