/*
 * Turns WAVE data into 16-bit mono or stereo samples and back. Parse checks the RIFF header, walks
 * the chunks, has CheckFormat vet the first fmt chunk and then converts the first data chunk; Read
 * loads a file into memory and hands it to Parse. Failures return nullopt, with the reason in
 * error if the caller passed one. Encode writes the same layout with a plain PCM header. Numbers
 * are put together and taken apart by shifts, so the host's byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr uint16_t FORMAT_PCM = 0x0001;
constexpr uint16_t FORMAT_FLOAT = 0x0003;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// Also keeps the rate well inside int, to which Parse converts it.
constexpr uint32_t MAX_SAMPLE_RATE = 768000;

// Little-endian: the bytes 0x44 0xAC give 0xAC44, or 44100. Neither this nor U32 checks bounds, so
// callers make sure the bytes are there.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> b, size_t at)
{
    // Widened before shifting, as a byte of 0x80 or more shifted by 24 would overflow int.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag)
{
    for (size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}
// Chunk ids are meant to be printable; damaged ones are shown in hex.
std::string TagText(std::span<const uint8_t> b, size_t at)
{
    std::string s;
    for (size_t i = 0; i < 4; ++i) {
        uint8_t c = b[at + i];
        if (c < 0x20 || c > 0x7e) return fmt::format("0x{:02x}{:02x}{:02x}{:02x}", b[at], b[at + 1], b[at + 2], b[at + 3]);
        s += static_cast<char>(c);
    }
    return "'" + s + "'";
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
// Byte by byte: GCC 12 takes a range insert into the reserved buffer for an overflow.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Returns an error text, or empty when the format is one we play.
std::string CheckFormat(std::span<const uint8_t> fmtChunk, Format& f)
{
    // The last plain field read is bits, in bytes 14 and 15, hence 16.
    if (fmtChunk.size() < 16) return fmt::format("fmt chunk is {} bytes long, at least 16 expected", fmtChunk.size());
    f.tag = U16(fmtChunk, 0);
    f.channels = U16(fmtChunk, 2);
    f.sampleRate = U32(fmtChunk, 4);
    f.blockAlign = U16(fmtChunk, 12);
    f.bits = U16(fmtChunk, 14);
    uint16_t tag = f.tag;
    // The sub-format fills bytes 24 to 39, so 40 are needed. Only the local tag is replaced; f.tag
    // keeps the file's own value.
    if (tag == FORMAT_EXTENSIBLE) {
        // The sub-format GUID starts with the plain format tag.
        if (fmtChunk.size() < 40) return "extensible fmt chunk is too short to hold its sub-format";
        tag = U16(fmtChunk, 24);
    }
    if (tag == FORMAT_FLOAT) return fmt::format("{}-bit float samples; only 16-bit PCM is supported", f.bits);
    if (tag != FORMAT_PCM) return fmt::format("compressed sample format (tag 0x{:04x}); only 16-bit PCM is supported", tag);
    if (f.bits != 16) return fmt::format("{}-bit samples; only 16-bit PCM is supported", f.bits);
    if (f.channels != 1 && f.channels != 2)
        return fmt::format("{} channels; only mono and stereo are supported", f.channels);
    if (f.sampleRate == 0 || f.sampleRate > MAX_SAMPLE_RATE) return fmt::format("implausible sample rate {} Hz", f.sampleRate);
    // 2 for mono, 4 for stereo. Parse relies on this being nonzero when it divides by blockAlign.
    if (f.blockAlign != f.channels * 2)
        return fmt::format("block alignment {} does not match {} channel(s) of 16-bit samples", f.blockAlign, f.channels);
    return {};
}

}  // namespace

std::optional<PcmSound> WavFile::Parse(std::span<const uint8_t> bytes, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<PcmSound> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() < 12) return fail(fmt::format("too short to be a WAVE file ({} bytes)", bytes.size()));
    if (Tag(bytes, 0, "RIFX")) return fail("big-endian RIFX file; only little-endian RIFF is supported");
    if (!Tag(bytes, 0, "RIFF")) return fail("not a RIFF file (starts with " + TagText(bytes, 0) + ")");
    if (!Tag(bytes, 8, "WAVE")) return fail("RIFF file of form " + TagText(bytes, 8) + ", not WAVE");

    // Some writers leave the RIFF size too large (streamed files); the chunk sizes decide
    // whether anything is actually missing.
    size_t riffEnd = std::min<uint64_t>(uint64_t{U32(bytes, 4)} + 8, bytes.size());

    std::optional<Format> format;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    // riffEnd never passes the end of bytes, so the checks against it keep the reads below in
    // range; anything after it is ignored.
    while (at < riffEnd) {
        if (riffEnd - at < 8) return fail(fmt::format("truncated chunk header at byte {}", at));
        uint32_t size = U32(bytes, at + 4);
        size_t body = at + 8;
        // Compared with the bytes left rather than added to body, so a huge size cannot wrap
        // around.
        if (size > riffEnd - body) {
            return fail(fmt::format("{} chunk at byte {} declares {} bytes but only {} follow", TagText(bytes, at), at,
                                    size, riffEnd - body));
        }
        auto chunk = bytes.subspan(body, size);
        // The first fmt and the first data chunk count; repeats and unknown chunks are skipped.
        // Either may come first, since the samples are not looked at until after the loop.
        if (Tag(bytes, at, "fmt ") && !format) {
            Format f;
            if (std::string why = CheckFormat(chunk, f); !why.empty()) return fail(why);
            format = f;
        } else if (Tag(bytes, at, "data") && !haveData) {
            data = chunk;
            haveData = true;
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        at = body + size + (size & 1u);
    }
    if (!format) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");
    // 10 bytes of stereo leave 2 over from 4-byte frames and are refused. Zero bytes pass this
    // test, hence the separate one for empty data.
    if (data.size() % format->blockAlign != 0) {
        return fail(fmt::format("data chunk of {} bytes is not a whole number of {}-byte frames", data.size(),
                                format->blockAlign));
    }
    if (data.empty()) return fail("data chunk holds no samples");

    PcmSound sound;
    sound.channels = format->channels;
    sound.sampleRate = static_cast<int>(format->sampleRate);
    sound.samples.resize(data.size() / 2);
    // Samples stay interleaved, left and right in turn for stereo; 0xFFFF becomes -1.
    for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = static_cast<int16_t>(U16(data, 2 * i));
    return sound;
}

std::optional<PcmSound> WavFile::Read(const std::string& file, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the file";
        return std::nullopt;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "read error";
        return std::nullopt;
    }
    return Parse(bytes, error);
}

std::vector<uint8_t> WavFile::Encode(const PcmSound& sound)
{
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint16_t blockAlign = static_cast<uint16_t>(sound.channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // then the samples. Four samples make 8 data bytes, so 44 here and 52 in all.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, FORMAT_PCM);
    Put16(out, static_cast<uint16_t>(sound.channels));
    Put32(out, static_cast<uint32_t>(sound.sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<uint32_t>(sound.sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : sound.samples) Put16(out, static_cast<uint16_t>(s));
    if (dataBytes & 1u) out.push_back(0);
    return out;
}

}  // namespace engine
