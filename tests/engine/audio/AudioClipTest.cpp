// Clips by resource path and from files, the authored fields of a source, and the clips
// the build synthesises for the game.

#include "AudioTestSupport.h"
#include "support/TempContent.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Writes encoded tones and prefab JSON into a temporary content folder, loads them back through
// Resources, and checks the resulting clips, source fields and error lines. Audio types are
// registered before each of those tests. Where an error is expected, an ErrorLines recorder is
// alive around the load, so only that load's messages are counted. The last test needs no fixture
// and reads the built sound files straight through WavFile to inspect their samples. AsText copies
// by range, so zero bytes in the binary data survive the trip through a string.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ClipResources : public ::testing::Test {
protected:
    void SetUp() override { engine::RegisterAudioTypes(); }
    testing_support::TempContent content;
};

TEST_F(ClipResources, ResourcePathFindsTheWaveFile)
{
    content.Resource("Sounds/Hop.wav", AsText(engine::WavFile::Encode(audio_test::Tone(0.5, 440, 0.5, 2, 22050))));
    auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/Hop");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Hop");
    EXPECT_EQ(clip->Path(), "Sounds/Hop");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Samples counts per channel: 0.5 s at 22050 Hz is 11025, although the two channels together
    // hold 22050 values.
    EXPECT_EQ(clip->Samples(), 11025u);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    // Loaded once and shared.
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("Sounds/Hop"), clip);
}

TEST_F(ClipResources, MissingOrBrokenFilesGiveNothingAndSayWhy)
{
    std::vector<uint8_t> eightBit = engine::WavFile::Encode(audio_test::Tone(0.1, 440, 0.5));
    // In a plain 44-byte WAV header this is the low byte of a little-endian 16-bit field. The high
    // byte is already 0, so 16 becomes 8 and the rest of the file stays valid.
    eightBit[34] = 8;  // bits per sample
    content.Resource("Sounds/Broken.wav", AsText(eightBit));
    // The header still announces about 8,820 bytes of samples, but only some 56 remain after it.
    content.Resource("Sounds/Cut.wav", AsText(engine::WavFile::Encode(audio_test::Tone(0.1, 440, 0.5))).substr(0, 100));

    struct Case {
        const char* path;
        const char* says;
    };
    // A missing resource can be named only by the path asked for; a file that exists must be named
    // in full together with what is wrong in it.
    for (const Case& c : {Case{"Sounds/Nope", "Sounds/Nope"}, Case{"Sounds/Broken", "Resources/Sounds/Broken.wav: 8-bit"},
                          Case{"Sounds/Cut", "Resources/Sounds/Cut.wav: 'data' chunk"}}) {
        SCOPED_TRACE(c.path);
        // A new recorder for each case, so the count of one below also proves that a failure is
        // not reported twice.
        audio_test::ErrorLines errors;
        EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>(c.path));
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find(c.says), std::string::npos) << errors.lines[0];
    }

    audio_test::ErrorLines errors;
    // Goes by file path and bypasses Resources, but must fail the same way: no clip and a single
    // line naming the file.
    EXPECT_FALSE(engine::AudioClip::LoadFile(content.Root() / "nowhere.wav"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("nowhere.wav"), std::string::npos) << errors.lines[0];
}

TEST_F(ClipResources, SourceFieldsAreAuthoredByName)
{
    // The prefab refers to this clip by its resource path, so the file has to be in place before
    // the prefab is instantiated.
    content.Resource("Sounds/Hop.wav", AsText(engine::WavFile::Encode(audio_test::Tone(0.2, 440, 0.5))));
    content.Resource("Prefabs/Speaker.json", R"({
        "name": "Speaker",
        "components": [{"type": "AudioSource", "clip": "Sounds/Hop", "volume": 0.25, "pitch": 1.5,
                        "spatialBlend": 1, "loop": true, "playOnAwake": false}]
    })");
    content.Resource("Prefabs/Loud.json", R"({
        "name": "Loud",
        "components": [{"type": "AudioSource", "volume": 4, "playOnAwake": false}]
    })");
    engine::World world;
    auto* speaker = world.Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Speaker"));
    ASSERT_NE(speaker, nullptr);
    auto* source = speaker->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Name(), "Hop");
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->SpatialBlend(), 1.0f);
    EXPECT_TRUE(source->Loop());
    EXPECT_FALSE(source->PlayOnAwake());
    // The object is active with a clip assigned, so only playOnAwake being false keeps it quiet.
    EXPECT_FALSE(source->IsPlaying());

    // An absurd authored volume is clamped, and said.
    audio_test::ErrorLines errors;
    auto* loud = world.Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Loud"));
    ASSERT_NE(loud, nullptr);
    EXPECT_FLOAT_EQ(loud->GetComponent<engine::AudioSource>()->Volume(), 1.0f);
    ASSERT_EQ(errors.lines.size(), 1u);
    // The message must name the object and give the authored 4, not the clamped 1, so the author
    // can find the entry.
    EXPECT_NE(errors.lines[0].find("\"Loud\": volume 4"), std::string::npos) << errors.lines[0];
}

// The sound effects written by the build: each must load, be short, stay below full scale
// and start and end at silence so it never clicks.
TEST(GeneratedClips, LoadAndAreCleanAtBothEnds)
{
    struct Clip {
        const char* name;
        double maxSeconds;
    };
    const Clip clips[] = {{"SEBound", 1.0},   {"SEFirstJump", 1.0}, {"SEFlip", 1.0},      {"SEBreakNeck", 1.0},
                          {"SELanding", 1.0}, {"SEClap", 2.0},      {"SEFeverJump", 1.0}};
    const std::filesystem::path dir = std::filesystem::path(SPRINGLINE_CONTENT_DIR) / "Resources" / "Sounds";
    // 10^(-1/20) is about 0.891, which puts the limit at 29203 of 32767.
    const int belowFullScale = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto pcm = engine::WavFile::Read((dir / (std::string(c.name) + ".wav")).string(), &error);
        // An assert, since the lines below dereference pcm; one unreadable file therefore ends the
        // test before the remaining clips are checked.
        ASSERT_TRUE(pcm) << error << " (the build writes these with the springline_sounds target)";
        EXPECT_EQ(pcm->channels, 1);
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_GT(pcm->Duration(), 0.1);
        EXPECT_LE(pcm->Duration(), c.maxSeconds);
        int peak = audio_test::PeakOf(*pcm);
        EXPECT_LE(peak, belowFullScale);
        // A quarter of full scale is 8191, roughly 12 dB below the maximum.
        EXPECT_GE(peak, 32767 / 4) << "too quiet to be heard over the others";
        // 32 of 32767 is about a thousandth of full scale. A larger first or last sample would be
        // a sudden step from or to silence, which is heard as a click.
        EXPECT_LE(std::abs(pcm->samples.front()), 32);
        EXPECT_LE(std::abs(pcm->samples.back()), 32);
    }
}

}  // namespace
