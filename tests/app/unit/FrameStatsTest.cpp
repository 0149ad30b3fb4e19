// --stats: nearest-rank percentiles of the frame times and the shares of the frame.

#include "FrameStats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

TEST(FrameStats, PercentilesAreNearestRankOverTheFrames)
{
    app::FrameStats stats;
    EXPECT_EQ(stats.Percentile(50), 0.0);
    for (int ms = 100; ms >= 1; --ms) stats.Add(ms * 1e-3, ms * 0.5e-3, 0.0);  // 1..100 ms, any order
    struct Case {
        double p, ms;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{50, 50}, Case{90, 90}, Case{99, 99}, Case{99.5, 100}, Case{100, 100}})
        EXPECT_NEAR(stats.Percentile(c.p) * 1e3, c.ms, 1e-3) << "p" << c.p;

    std::ostringstream out;
    stats.Print(out, 0.25 * 5.05);  // a quarter of the 5.05 s in physics
    EXPECT_NE(out.str().find("100 frames; frame ms p50 50.00 p90 90.00 p99 99.00 max 100.00; over 16.7 ms 84.0%; "
                             "physics 25%, frame loop 50%, render 0%"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("triangles"), std::string::npos) << "a headless run draws none";
}

TEST(FrameStats, LongFramesAreRankedWithTheShortOnes)
{
    // Frames of a tenth of a second and more are kept apart from the per-microsecond counts;
    // the ranks run on across the two.
    app::FrameStats stats;
    for (double s : {0.5, 0.0999, 0.004, 0.1, 0.0021, 2.0}) stats.Add(s, s, 0.0);
    struct Case {
        double p, ms;
    };
    for (Case c : {Case{0, 2.1}, Case{33, 4.0}, Case{50, 99.9}, Case{51, 100}, Case{66, 100}, Case{67, 500},
                   Case{100, 2000}})
        EXPECT_NEAR(stats.Percentile(c.p) * 1e3, c.ms, 1e-3) << "p" << c.p;
    EXPECT_EQ(stats.FrameCount(), 6u);
}

TEST(FrameStats, TrianglesAFrameAreTheMedianAndTheMost)
{
    app::FrameStats stats;
    for (long t : {900L, 100L, 500L, 300L, 700L}) stats.Add(0.01, 0.005, 0.004, t);
    std::ostringstream out;
    stats.Print(out, 0.0);
    EXPECT_NE(out.str().find("springline: stats: triangles a frame p50 500 max 900\n"), std::string::npos) << out.str();

    // Frames that drew nothing (a loading frame) count as none in the median.
    app::FrameStats loading;
    for (long t : {0L, 0L, 0L, 400L, 800L}) loading.Add(0.01, 0.005, 0.004, t);
    std::ostringstream out2;
    loading.Print(out2, 0.0);
    EXPECT_NE(out2.str().find("triangles a frame p50 0 max 800\n"), std::string::npos) << out2.str();
}

}  // namespace

TEST(FrameStats, LongestFramesAreNamedByTheirNumber)
{
    // Twenty frames of 1 to 20 ms in a shuffled order: the eight longest are kept, longest
    // first, each with the number of the frame it was.
    app::FrameStats stats;
    const int ms[20] = {7, 20, 3, 15, 1, 12, 18, 5, 9, 14, 2, 19, 11, 6, 17, 4, 13, 8, 16, 10};
    for (int m : ms) stats.Add(m * 1e-3, 0.0, m * 0.5e-3);
    std::vector<size_t> indices;
    for (const auto& f : stats.Longest()) indices.push_back(f.index);
    EXPECT_EQ(indices, (std::vector<size_t>{1, 11, 6, 14, 18, 3, 9, 16}));
    std::ostringstream out;
    stats.Print(out, 0.0);
    EXPECT_NE(out.str().find("longest frames #1 20.0 (render 10.0), #11 19.0 (render 9.5), #6 18.0"),
              std::string::npos)
        << out.str();
}
