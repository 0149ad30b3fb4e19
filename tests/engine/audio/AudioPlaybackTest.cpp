// Sources on a real OpenAL Soft device. The wave backend writes what the mixer hears into
// a file, which is read back to check that a sound arrived, how loud, and in which ear.
// OpenAL Soft fixes its backend once per process, so these tests all use "wave"; the null
// backend and a missing device are tried in child processes of their own.

#include "AudioTestSupport.h"
#include "support/TempFolder.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/src/AudioDevice.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using audio_test::ToneClip;
using audio_test::WaitUntilSilent;

class WaveBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_File = std::filesystem::temp_directory_path() /
                 ("springline-audio-" + std::to_string(::getpid()) + "-" + name + ".wav");
        engine::Audio::UseBackend("wave", m_File);
        engine::AudioListener::Reset();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override
    {
        world.reset();
        engine::Audio::Shutdown();
        std::error_code ec;
        std::filesystem::remove(m_File, ec);
    }

    engine::AudioSource* MakeSource(const engine::Vec3& at = engine::Vec3(0.0f))
    {
        auto* o = world->CreateObject("Speaker");
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<engine::AudioSource>();
        return s;
    }

    // Closes the device, which finishes the file, and reads it back.
    engine::PcmSound Recording()
    {
        engine::Audio::Shutdown();
        std::string error;
        auto pcm = engine::WavFile::Read(m_File.string(), &error);
        EXPECT_TRUE(pcm) << m_File << ": " << error;
        return pcm ? *pcm : engine::PcmSound{};
    }

    std::unique_ptr<engine::World> world;

private:
    std::filesystem::path m_File;
};

TEST_F(WaveBackend, PlayedClipIsHeardAtItsVolume)
{
    struct Case {
        float volume;
        int minPeak, maxPeak;
    };
    // A half-scale tone comes out a little quieter on each of the two channels.
    for (const Case& c : {Case{1.0f, 32767 / 8, 32767}, Case{0.0f, 0, 0}}) {
        SCOPED_TRACE(c.volume);
        auto* source = MakeSource();
        source->SetClip(ToneClip(0.25));
        source->SetVolume(c.volume);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        ASSERT_TRUE(WaitUntilSilent(*source));
        engine::PcmSound heard = Recording();
        ASSERT_EQ(heard.channels, 2);
        EXPECT_GE(heard.Duration(), 0.2);
        int peak = audio_test::PeakOf(heard);
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
    }
}

TEST_F(WaveBackend, IsPlayingTurnsFalseWhenTheClipEnds)
{
    auto* source = MakeSource();
    source->SetClip(ToneClip(0.2));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(WaitUntilSilent(*source));
    // Playing again starts from the beginning.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(WaitUntilSilent(*source));
}

TEST_F(WaveBackend, LoopingPlaysUntilStoppedAndDisablingStops)
{
    auto* source = MakeSource();
    source->SetClip(ToneClip(0.05));
    source->SetLoop(true);
    source->Play();
    audio_test::Sleep(0.3);  // several passes of the clip
    world->RunHeadlessFrame();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->GetSceneObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // A disabled source refuses to play rather than playing unheard.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());

    // Turning the loop off lets the pass under way finish.
    source->GetSceneObject().SetActive(true);
    source->Play();
    source->SetLoop(false);
    EXPECT_TRUE(WaitUntilSilent(*source));
}

TEST_F(WaveBackend, PlayOnAwakePlaysWhenEnabledAndAssignedClipsStopTheOldOne)
{
    auto* o = world->CreateObject("Jingle");
    o->SetActive(false);
    auto* source = o->AddComponent<engine::AudioSource>();
    source->SetClip(ToneClip(0.3));
    EXPECT_FALSE(source->IsPlaying());
    o->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(ToneClip(0.3, 880));
    EXPECT_FALSE(source->IsPlaying());

    source->SetPlayOnAwake(false);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(WaveBackend, OneShotsOverlapTheClip)
{
    auto* source = MakeSource();
    source->SetClip(ToneClip(0.1));
    source->Play();
    source->PlayOneShot(ToneClip(0.4, 660));
    source->PlayOneShot(ToneClip(0.4, 990), 0.5f);
    audio_test::Sleep(0.2);  // the clip is over, the one-shots are not
    world->RunHeadlessFrame();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(WaitUntilSilent(*source));
    source->PlayOneShot(ToneClip(0.4, 660));
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(WaveBackend, SourcesAndClipsComeBackAfterTheDeviceCloses)
{
    auto* source = MakeSource();
    auto clip = ToneClip(0.3);
    source->SetClip(clip);
    source->Play();
    engine::Audio::Shutdown();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(engine::Audio::IsOpen());

    source->Play();
    EXPECT_TRUE(engine::Audio::IsOpen());
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(WaitUntilSilent(*source));
    EXPECT_GE(audio_test::PeakOf(Recording()), 32767 / 8);
}

// Where a positional sound is heard: the listener rides on the main camera, x is to its
// right, and a flat (spatial blend 0) sound sits in the middle.
struct EarCase {
    const char* name;
    float cameraYaw;
    engine::Vec3 source;
    float blend;
    int louder;  // 0 left, 1 right, -1 neither
};

void PrintTo(const EarCase& c, std::ostream* os) { *os << c.name; }

class Ears : public WaveBackend, public ::testing::WithParamInterface<EarCase> {};

TEST_P(Ears, PositionalSoundsArePannedFromTheMainCamera)
{
    const EarCase& c = GetParam();
    auto* camera = world->CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition({0, 2, -5});
    camera->GetTransform().SetEulerAngles({0, c.cameraYaw, 0});
    auto* source = MakeSource(engine::Vec3(0, 2, -5) + c.source);
    source->SetSpatialBlend(c.blend);
    source->SetClip(ToneClip(0.25));
    world->RunHeadlessFrame();
    EXPECT_NEAR(engine::AudioListener::Position().z, -5.0f, 1e-4f);
    source->Play();
    ASSERT_TRUE(WaitUntilSilent(*source));
    engine::PcmSound heard = Recording();
    ASSERT_EQ(heard.channels, 2);
    double left = audio_test::RmsOf(heard, 0);
    double right = audio_test::RmsOf(heard, 1);
    ASSERT_GT(left + right, 100.0);
    SCOPED_TRACE("left " + std::to_string(left) + ", right " + std::to_string(right));
    switch (c.louder) {
    case 1: EXPECT_GT(right, 2.0 * left); break;
    case 0: EXPECT_GT(left, 2.0 * right); break;
    default: EXPECT_NEAR(left / right, 1.0, 0.05); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Ears,
                         ::testing::Values(EarCase{"right", 0, {2, 0, 0}, 1, 1}, EarCase{"left", 0, {-2, 0, 0}, 1, 0},
                                           EarCase{"turned_around", 180, {2, 0, 0}, 1, 0},
                                           EarCase{"turned_right", 90, {0, 0, 2}, 1, 0},
                                           EarCase{"flat", 0, {2, 0, 0}, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- child processes: a backend of their own ----

class OwnProcess : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exits 0 when a clip plays and ends on the device's clock, else the number of the check
// that failed.
[[noreturn]] void PlayTwiceAndExit(bool expectDevice)
{
    audio_test::ErrorLines errors;
    int failed = 0;
    {
        engine::World world;
        auto* o = world.CreateObject("Speaker");
        auto* source = o->AddComponent<engine::AudioSource>();
        source->SetClip(ToneClip(0.15));
        for (int round = 0; round < 2 && !failed; ++round) {
            source->Play();
            if (!source->IsPlaying()) failed = 1;
            else if (!WaitUntilSilent(*source)) failed = 2;
            world.RunHeadlessFrame();
        }
        if (!failed && engine::Audio::IsOpen() != expectDevice) failed = 3;
    }
    size_t said = errors.CountContaining("audio:");
    if (!failed && said != (expectDevice ? 0u : 1u)) failed = 4;
    engine::Audio::Shutdown();
    std::exit(failed);
}

TEST_F(OwnProcess, NullBackendKeepsTime)
{
    EXPECT_EXIT(
        {
            engine::Audio::UseBackend("null");
            PlayTwiceAndExit(true);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OwnProcess, WithoutADeviceTheGameGoesOnSilentlyAndSaysSoOnce)
{
    EXPECT_EXIT(
        {
            engine::Audio::UseBackend("no-such-driver");
            PlayTwiceAndExit(false);
        },
        ::testing::ExitedWithCode(0), "no sound device could be opened");
}

// The wave backend's configuration file is written where no other user can reach: a link
// planted in the shared temporary folder under the name it used to have is left alone, and
// nothing of the configuration stays behind once the device is open.
TEST_F(OwnProcess, WaveConfigurationNeverFollowsAPlantedLink)
{
    EXPECT_EXIT(
        {
            springline_test::TempFolder tmp;
            const auto victim = tmp / "victim.txt";
            springline_test::WriteFileBytes(victim, "precious\n");
            const auto planted = tmp / ("springline-openal-" + std::to_string(::getpid()) + ".conf");
            std::filesystem::create_symlink(victim, planted);
            ::setenv("TMPDIR", tmp.Path().c_str(), 1);
            engine::Audio::UseBackend("wave", tmp / "out.wav");
            int failed = engine::Audio::IsOpen() || !engine::AudioDevice::Ensure() ? 1 : 0;
            if (!failed && springline_test::ReadFileBytes(victim) != "precious\n") failed = 2;
            size_t entries = 0;
            for (auto& e : std::filesystem::directory_iterator(tmp.Path()))
                if (e.path().filename().string().rfind("springline-openal-", 0) == 0) ++entries;
            if (!failed && entries != 1) failed = 3;  // only the planted link
            engine::Audio::Shutdown();
            std::error_code ec;
            std::filesystem::remove_all(tmp.Path(), ec);  // std::exit skips the destructor
            std::exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
