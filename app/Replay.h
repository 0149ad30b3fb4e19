#pragma once
// Recordings of a run: the seed, then for every frame its real-time length and the touch
// levels the frame was fed (left button or finger, its position, Space). Replaying a
// recording on the same save feeds the same frames, so the run repeats exactly.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct RecordedFrame {
    double dt = 1.0 / 60.0;
    bool touch = false;
    float x = 0, y = 0;
    bool space = false;
};

class Recorder {
public:
    // Opens FILE for writing; false (with error filled) when it cannot be written.
    bool Open(const std::string& path, std::uint64_t seed, std::string& error);
    bool IsOpen() const { return m_Out.is_open(); }
    // Writes the frame about to run, with the input levels it was fed.
    void Frame(double dt);

private:
    std::ofstream m_Out;
};

class Replay {
public:
    // Reads a recording; false with the file and line of the first bad line.
    bool Load(const std::string& path, std::string& error);
    std::uint64_t Seed() const { return m_Seed; }
    size_t FrameCount() const { return m_Frames.size(); }
    // Feeds frame i's input levels to the engine and returns its length.
    double Apply(size_t i) const;

private:
    std::uint64_t m_Seed = 1;
    std::vector<RecordedFrame> m_Frames;
};

}  // namespace app
