#pragma once
// The sound file format of the game: RIFF/WAVE holding 16-bit signed PCM, one or two
// channels, at any sample rate. Reading works from bytes so that damaged files can be
// checked without touching the disk; anything else in a WAVE container (8-bit, 24-bit,
// float, compressed) is refused with a reason a content author can act on, rather than
// being played back as noise.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved 16-bit samples: frame i of a stereo sound is samples[2i] (left), samples[2i+1].
struct PcmSound {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Duration() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

class WavFile {
public:
    // Decodes a whole WAVE file. On failure returns nothing and, if error is given, says
    // what is wrong ("data chunk declares 4000 bytes but only 1200 follow").
    static std::optional<PcmSound> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Reads and decodes a file; errors are prefixed with nothing, the caller names the file.
    static std::optional<PcmSound> Read(const std::string& file, std::string* error = nullptr);
    // Encodes a canonical 44-byte-header WAVE file.
    static std::vector<uint8_t> Encode(const PcmSound& sound);
};

}  // namespace engine
