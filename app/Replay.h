#pragma once
// Recordings of a run: the seed, then for every frame its real-time length and the touch
// levels the frame was fed (left button or finger, its position, Space), and the
// fingerprint of the profile the run started from. Replaying a recording on a save with the
// same profile feeds the same frames, so the run repeats exactly and prints the same level
// lines; on any other save it would silently play something else, so it is refused.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct RecordedFrame {
    double dt = 1.0 / 60.0;
    bool touch = false;
    float x = 0, y = 0;
    bool space = false;
};

// A hash of the loaded profile (coins, counters, upgrade levels, skin, skin countdown);
// nothing while no profile is loaded.
std::optional<std::uint64_t> ProfileFingerprint();

// At most MAX bytes of a line of a file for a message: printable ASCII as it stands,
// quotes, backslashes and every other byte escaped, "..." when cut.
std::string Excerpt(std::string_view line, size_t max = 40);

class Recorder {
public:
    // Opens FILE for writing; false (with error filled) when it cannot be written.
    bool Open(const std::string& path, std::uint64_t seed, std::string& error);
    bool IsOpen() const { return m_Out.is_open(); }
    // Writes the frame about to run, with the input levels it was fed.
    void Frame(double dt);
    // Writes the starting profile's fingerprint, once it is known.
    void Profile(std::uint64_t fingerprint);
    // The first write that failed (a full disk), or empty.
    const std::string& Error() const { return m_Error; }

private:
    void Check();

    std::ofstream m_Out;
    std::string m_Path;
    std::string m_Error;
};

class Replay {
public:
    // The longest line a recording has; longer ones are refused unread.
    static constexpr size_t MAX_LINE = 256;

    // Reads a recording; false with the file and line of the first bad line.
    bool Load(const std::string& path, std::string& error);
    // The same from a stream; path names it in the error.
    bool Load(std::istream& in, const std::string& path, std::string& error);
    std::uint64_t Seed() const { return m_Seed; }
    size_t FrameCount() const { return m_Frames.size(); }
    // The recorded run's starting profile, when the recording has one.
    std::optional<std::uint64_t> Profile() const { return m_Profile; }
    // Feeds frame i's input levels to the engine and returns its length.
    double Apply(size_t i) const;

private:
    std::string m_Path;
    std::uint64_t m_Seed = 1;
    std::optional<std::uint64_t> m_Profile;
    std::vector<RecordedFrame> m_Frames;
};

}  // namespace app
