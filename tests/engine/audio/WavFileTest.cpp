// Reading WAVE files: what plays, what is refused and with what reason, and that damaged
// bytes never read past the end of the buffer.

#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds WAVE files in memory byte by byte and hands them to engine::WavFile::Parse, checking
// either the decoded samples or the error text. The Put helpers append little-endian values and
// chunks, Build turns a WavShape into a complete file, and Cases pairs such files with the
// expected outcome. Sizes are taken from the finished bytes, so a built file is consistent until
// Truncated, WithHeader or a test damages it afterwards.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void PutTag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }
// The size field holds the body length without the padding byte that brings an odd body to an even
// length. A 5-byte body therefore records 5 but takes 14 bytes with its header.
void PutChunk(Bytes& b, const char* tag, const Bytes& body)
{
    PutTag(b, tag);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1u) b.push_back(0);
}

// A WAVE file with free choice of every header field, for writing the broken ones too.
struct WavShape {
    // The cases use 1 for PCM, 2 for a compressed format and 3 for float. Ignored when subFormat
    // is set, because the fmt chunk then carries the extensible tag.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint16_t subFormat = 0;  // set: write an extensible fmt chunk with this sub-format
    uint32_t frames = 64;
    bool extraChunkFirst = false;  // an odd-sized LIST chunk before fmt
    bool omitData = false;
    // SIZE_MAX means unset, so the data size follows from frames; any other value, 0 included, is
    // used as the byte count.
    size_t dataBytesOverride = SIZE_MAX;
};

// A repeatable pattern between -15000 and 14999 that the tests can recompute from the index alone:
// sample 0 is -15000, sample 1 is -14003, and sample 31 wraps round to -14093.
int16_t SampleAt(size_t i) { return static_cast<int16_t>((static_cast<int>(i) * 997) % 30000 - 15000); }

Bytes Build(const WavShape& s)
{
    Bytes body;
    PutTag(body, "WAVE");
    if (s.extraChunkFirst) PutChunk(body, "LIST", Bytes{'I', 'N', 'F', 'O', 'x'});
    Bytes fmt;
    // Bytes per frame across all channels: 4 for 16-bit stereo, 12 for six 16-bit channels, 1 for
    // 8-bit mono.
    uint16_t blockAlign = static_cast<uint16_t>(s.channels * s.bits / 8);
    Put16(fmt, s.subFormat ? 0xFFFE : s.format);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.rate * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, s.bits);
    if (s.subFormat) {
        // Counts the extension bytes that follow: 2 for the valid bits, 4 for the channel mask and
        // 16 for the sub-format, whose first two bytes are the format code. The whole fmt body
        // comes to 40 bytes instead of 16.
        Put16(fmt, 22);
        Put16(fmt, s.bits);
        Put32(fmt, s.channels == 2 ? 3 : 4);
        Put16(fmt, s.subFormat);
        const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    PutChunk(body, "fmt ", fmt);
    if (!s.omitData) {
        Bytes data;
        size_t bytes = s.dataBytesOverride != SIZE_MAX ? s.dataBytesOverride : size_t{s.frames} * blockAlign;
        // Always writes 16-bit patterns, whatever bits says; the shapes with other sample widths
        // are there to be refused, so their sample values don't matter.
        for (size_t i = 0; i < bytes / 2; ++i) Put16(data, static_cast<uint16_t>(SampleAt(i)));
        if (bytes & 1u) data.push_back(0x7f);
        PutChunk(body, "data", data);
    }
    Bytes file;
    PutTag(file, "RIFF");
    // The RIFF size counts everything after this field, including the WAVE tag, so it is the file
    // length minus 8.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct Case {
    const char* name;
    Bytes bytes;
    int channels;          // 0: must be refused
    const char* reason;    // part of the refusal
};

// Cuts bytes off the end and leaves the size fields as they were, so the headers promise more than
// is there. drop must not exceed the length of the file.
Bytes Truncated(Bytes b, size_t drop)
{
    b.resize(b.size() - drop);
    return b;
}

// Overwrites four bytes in place, so no size changes. Offset 0 holds the RIFF tag and offset 8 the
// WAVE tag.
Bytes WithHeader(Bytes b, const char* tag, size_t at)
{
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(tag[i]);
    return b;
}

std::vector<Case> Cases()
{
    WavShape stereo;
    stereo.channels = 2;
    stereo.rate = 22050;
    WavShape extensible;
    extensible.channels = 2;
    extensible.subFormat = 1;
    extensible.extraChunkFirst = true;
    WavShape eightBit;
    eightBit.bits = 8;
    WavShape float32;
    float32.format = 3;
    float32.bits = 32;
    WavShape extFloat;
    extFloat.subFormat = 3;
    extFloat.bits = 32;
    // Keeps 16 bits and one channel, so only the format code can cause the refusal.
    WavShape adpcm;
    adpcm.format = 2;
    WavShape surround;
    surround.channels = 6;
    WavShape noData;
    noData.omitData = true;
    WavShape partialFrame;
    partialFrame.channels = 2;
    // Stereo 16-bit frames take 4 bytes, so 10 bytes make two and a half frames.
    partialFrame.dataBytesOverride = 10;
    // Still writes a data chunk, with size 0, which must be told apart from having no data chunk
    // at all.
    WavShape empty;
    empty.frames = 0;
    WavShape zeroRate;
    zeroRate.rate = 0;

    return {
        {"good mono", Build(WavShape{}), 1, ""},
        {"good stereo", Build(stereo), 2, ""},
        {"extensible PCM after a padded chunk", Build(extensible), 2, ""},
        {"encoder round trip", engine::WavFile::Encode({2, 8000, {1, -1, 32767, -32768, 5, 6}}), 2, ""},
        {"8-bit", Build(eightBit), 0, "8-bit samples"},
        {"32-bit float", Build(float32), 0, "float"},
        {"extensible float", Build(extFloat), 0, "float"},
        {"compressed", Build(adpcm), 0, "compressed"},
        {"six channels", Build(surround), 0, "6 channels"},
        {"zero sample rate", Build(zeroRate), 0, "sample rate"},
        {"truncated data chunk", Truncated(Build(WavShape{}), 20), 0, "'data' chunk at byte"},
        {"not RIFF", WithHeader(Build(WavShape{}), "OggS", 0), 0, "not a RIFF file"},
        {"RIFF but not WAVE", WithHeader(Build(WavShape{}), "AVI ", 8), 0, "not WAVE"},
        {"no data chunk", Build(noData), 0, "no data chunk"},
        {"half a frame", Build(partialFrame), 0, "whole number"},
        {"no samples", Build(empty), 0, "no samples"},
        {"a few bytes", Bytes{'R', 'I', 'F', 'F'}, 0, "too short"},
    };
}

TEST(WavFile, ReadsWhatPlaysAndRefusesTheRestWithAReason)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto pcm = engine::WavFile::Parse(c.bytes, &error);
        if (c.channels == 0) {
            EXPECT_FALSE(pcm);
            // The reason only has to appear somewhere in the message, so wording around it can
            // change without breaking the case.
            EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
            continue;
        }
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_GT(pcm->FrameCount(), 0u);
    }
}

TEST(WavFile, SamplesAndRateComeThroughUnchanged)
{
    WavShape s;
    s.channels = 2;
    s.rate = 22050;
    s.frames = 100;
    auto pcm = engine::WavFile::Parse(Build(s));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 22050);
    // 100 frames of two channels give 200 interleaved samples.
    ASSERT_EQ(pcm->samples.size(), 200u);
    for (size_t i = 0; i < pcm->samples.size(); ++i) ASSERT_EQ(pcm->samples[i], SampleAt(i)) << "sample " << i;
    EXPECT_DOUBLE_EQ(pcm->Duration(), 100.0 / 22050.0);

    auto again = engine::WavFile::Parse(engine::WavFile::Encode(*pcm));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, pcm->samples);
    EXPECT_EQ(again->sampleRate, pcm->sampleRate);
}

// Damage anywhere in the file gives an answer, never a read past the end.
TEST(WavFile, EveryCutAndEveryDamagedByteIsHandled)
{
    // This shape has a padded chunk, an extensible fmt chunk and 16 bytes of samples, 98 bytes in
    // all, so the loops below pass through each kind of field.
    WavShape s;
    s.subFormat = 1;
    s.extraChunkFirst = true;
    s.frames = 8;
    const Bytes good = Build(s);
    ASSERT_TRUE(engine::WavFile::Parse(good));
    // Starts with an empty buffer and ends one byte short of the full file. The data chunk comes
    // last, so even the longest cut loses part of a sample.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(engine::WavFile::Parse(cut, &error)) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0xff}, uint8_t{0x7f}}) {
            Bytes bad = good;
            bad[at] = v;
            std::string error;
            auto pcm = engine::WavFile::Parse(bad, &error);
            // Either outcome is accepted, since a changed sample byte still leaves a playable
            // file; what must not happen is a refusal without a message.
            EXPECT_TRUE(pcm || !error.empty()) << "byte " << at;
        }
    }
}

}  // namespace
