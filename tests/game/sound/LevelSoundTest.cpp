// What a player hears of level 1: the real start scene and main scene, a scripted touch on
// the start platform, and OpenAL Soft's wave backend recording everything that is mixed.
// With the QA override isPlaySFX_AB=true the recording has the first-jump whoosh where the
// character leaves the platform and a bounce at every trampoline, with silence between
// them; without it, the same level leaves a file of zeros.
//
// The wave backend mixes on its own real-time clock, so the level runs paced to real time
// (one frame per 1/60 s of wall clock) and its sounds are spread through the file as in
// play. Each run is a process of its own, as OpenAL Soft fixes its backend per process; the
// two runs go side by side. The moments come from the game itself: the level-start event,
// and the haptics of every trampoline contact, each recorded with the device's own clock
// (how much sound it has mixed so far): on a busy machine the mixer falls behind the wall
// clock and catches up in bursts, and a sound started then lands in the file where the
// mixer was, not where the wall clock was.

#include "SoundTestSupport.h"

#include "GameTypes.h"
#include "LaunchOptions.h"
#include "controller/PlayerController.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/DataFolder.h"
#include "manager/AbTestManager.h"
#include "util/AppUtil.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Kestrova::Controller::PlayerController;
using Kestrova::Util::Constants::KEY;

constexpr const char* WAVE_FILE = "level.wav";
constexpr int TOUCH_FRAME = 60;
constexpr int RELEASE_FRAME = 66;
// Level 1 is over well within this; it only keeps a broken build from running on.
constexpr int FRAME_LIMIT = 60 * 40;
// Frames played on after the level has ended, so the last sounds are mixed into the file.
constexpr int TAIL_FRAMES = 60 * 2;
// A level in play has a trampoline contact every 2.6 s or so; this long without any moment
// after the start means it is over (the goal sequence's clap comes 2.2 s after the landing).
constexpr int QUIET_FRAMES = 60 * 4;

// How far the mixer was behind the wall clock at the moments, at most (shown on failure).
double g_MixerLag = 0;

// Where in the recording a sound started now begins: the device's clock, or the wall
// clock since the device opened when the device cannot tell.
double RecordingSeconds(Clock::time_point origin)
{
    double wall = std::chrono::duration<double>(Clock::now() - origin).count();
    double mixed = engine::Audio::MixedSeconds();
    if (mixed < 0) return wall;
    g_MixerLag = std::max(g_MixerLag, wall - mixed);
    return mixed;
}

// Remembers when each haptic was asked for, in seconds of the recording.
class TimedHaptics : public engine::IHaptics {
public:
    explicit TimedHaptics(Clock::time_point origin) : m_Origin(origin) {}
    void Play(engine::EHapticType type) override { moments.push_back({type, RecordingSeconds(m_Origin)}); }
    struct Moment {
        engine::EHapticType type;
        double seconds;
    };
    std::vector<Moment> moments;

private:
    Clock::time_point m_Origin;
};

// The child: one paced run of level 1.
TEST(GameProcess, DISABLED_PlayLevel)
{
    const char* dir = std::getenv(sound_test::ENV_DIR);
    const char* outPath = std::getenv(sound_test::ENV_OUT);
    if (!dir || !outPath) GTEST_SKIP() << "only run as a child";
    const char* actions = std::getenv(sound_test::ENV_ACTIONS);
    const bool sfx = actions && std::string(actions) == "sfx-on";
    std::map<std::string, std::string> out;
    auto write = [&] {
        std::ofstream file(outPath, std::ios::trunc);
        for (auto& [k, v] : out) file << k << "=" << v << "\n";
    };

    // A player past the first play with vibration on: the haptics mark the moments.
    engine::SetDataFolderOverride(dir);
    EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
    EncryptedPrefs::SaveBool(KEY::IS_VIBRATION, true);

    engine::Audio::UseBackend("wave", std::filesystem::path(dir) / WAVE_FILE);
    ASSERT_TRUE(engine::Audio::IsAvailable());
    const Clock::time_point origin = Clock::now();

    engine::InitEngine(SPRINGLINE_CONTENT_DIR);
    Kestrova::RegisterGameTypes();
    auto& launch = Kestrova::LaunchOptions::Current();
    launch.abOverrides.clear();
    if (sfx) launch.abOverrides["isPlaySFX_AB"] = true;
    auto haptics = std::make_shared<TimedHaptics>(origin);
    engine::Platform::SetHaptics(haptics);
    engine::Platform::SetPublisher(std::make_shared<engine::ScriptedPublisherService>());
    std::vector<double> levelStarts;
    auto startSub = PlayerController::EventOnLevelStart.Subscribe(
        [&] { levelStarts.push_back(RecordingSeconds(origin)); });

    {
        engine::World world;
        ASSERT_TRUE(world.LoadSceneNow("StartScene"));
        const Clock::time_point runStart = Clock::now();
        int endFrame = FRAME_LIMIT;
        size_t momentsSeen = 0;
        int lastMomentFrame = FRAME_LIMIT;
        for (int frame = 0; frame < endFrame; ++frame) {
            std::this_thread::sleep_until(
                runStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame / 60.0)));
            if (frame == TOUCH_FRAME) {
                if (!world.FindObjectOfType<PlayerController>()) {
                    out["skip"] = "the main scene has no player character yet";
                    break;
                }
                engine::Input::SetMousePosition({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f});
                engine::Input::SetMouseButtonLevel(0, true);
            }
            if (frame == RELEASE_FRAME) engine::Input::SetMouseButtonLevel(0, false);
            world.RunHeadlessFrame();
            if (haptics->moments.size() != momentsSeen) {
                momentsSeen = haptics->moments.size();
                lastMomentFrame = frame;
            }
            bool over = Kestrova::Util::AppUtil::IS_GOALED || Kestrova::Util::AppUtil::IS_GAMEOVER;
            if (over && endFrame == FRAME_LIMIT) endFrame = frame + TAIL_FRAMES;
            if (frame > lastMomentFrame + QUIET_FRAMES) break;
        }
        out["ended"] = Kestrova::Util::AppUtil::IS_GOALED     ? "goal"
                       : Kestrova::Util::AppUtil::IS_GAMEOVER ? "failed"
                       : momentsSeen > 0                      ? "quiet"
                                                              : "frame limit";
    }
    engine::Audio::Shutdown();

    out["level_start"] = levelStarts.empty() ? "" : fmt::format("{:.4f}", levelStarts.front());
    std::string moments;
    for (auto& m : haptics->moments)
        moments += fmt::format("{}{}@{:.4f}", moments.empty() ? "" : ",", engine::HapticTypeName(m.type), m.seconds);
    out["haptics"] = moments;
    out["mixer_lag"] = fmt::format("{:.3f}", g_MixerLag);
    write();
    engine::Platform::Reset();
}

struct Moment {
    std::string kind;
    double seconds;
};

std::vector<Moment> ParseMoments(const std::string& text)
{
    std::vector<Moment> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        auto at = item.find('@');
        if (at != std::string::npos) out.push_back({item.substr(0, at), std::stod(item.substr(at + 1))});
    }
    return out;
}

// Loudest sample (either channel) between two times of the recording.
int PeakBetween(const engine::PcmSound& pcm, double from, double to)
{
    auto frameAt = [&](double s) {
        return std::clamp<long long>(std::llround(s * pcm.sampleRate), 0, static_cast<long long>(pcm.FrameCount()));
    };
    int peak = 0;
    for (long long f = frameAt(from); f < frameAt(to); ++f)
        for (int c = 0; c < pcm.channels; ++c)
            peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[static_cast<size_t>(f * pcm.channels + c)])));
    return peak;
}

TEST(LevelSound, HeardAtTheFirstJumpAndEveryBounceOnlyWithTheOverride)
{
    springline_test::TempFolder withOverride, without;
    auto heard = sound_test::StartChild("GameProcess.DISABLED_PlayLevel", withOverride.Path(), "sfx-on");
    auto silent = sound_test::StartChild("GameProcess.DISABLED_PlayLevel", without.Path(), "");
    sound_test::Launch on = sound_test::FinishChild(heard);
    sound_test::Launch off = sound_test::FinishChild(silent);
    ASSERT_EQ(on.exitCode, 0) << on.output;
    ASSERT_EQ(off.exitCode, 0) << off.output;
    if (on.values.count("skip")) GTEST_SKIP() << on["skip"];

    std::string error;
    auto recording = engine::WavFile::Read((withOverride.Path() / WAVE_FILE).string(), &error);
    ASSERT_TRUE(recording) << error;
    auto control = engine::WavFile::Read((without.Path() / WAVE_FILE).string(), &error);
    ASSERT_TRUE(control) << error;

    // Without the override: the level was played (it started, the trampolines were felt)
    // and nothing at all was heard.
    EXPECT_NE(off["level_start"], "");
    EXPECT_FALSE(ParseMoments(off["haptics"]).empty());
    EXPECT_EQ(PeakBetween(*control, 0.0, control->Duration()), 0);

    // With it: the whoosh when the character leaves the platform...
    ASSERT_NE(on["level_start"], "") << "the scripted touch did not start the level";
    RecordProperty("mixer_lag_seconds", on["mixer_lag"]);
    SCOPED_TRACE("the mixer was up to " + on["mixer_lag"] + " s behind the wall clock");
    const double start = std::stod(on["level_start"]);
    std::vector<double> sounds{start};
    // ...and a bounce at every trampoline contact.
    for (const Moment& m : ParseMoments(on["haptics"]))
        if (m.kind == "SOFT_IMPACT") sounds.push_back(m.seconds);
    ASSERT_GE(sounds.size(), 2u) << "no trampoline was reached: " << on["haptics"];

    // A clip reaches the file a little after it is started (the mixer works a period ahead).
    // The sounds are heard from the scene origin while the camera follows the character away
    // from it, so they arrive some 25 dB below their own level: audible means well above the
    // zeros of silence, not loud.
    constexpr double LEAD = 0.03, HEARD_FOR = 0.35, LONGEST_CLIP = 0.6, MIXER_SLACK = 0.15;
    constexpr int AUDIBLE = 300, QUIET = 8;
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(fmt::format("{} at {:.2f} s", i == 0 ? "first jump" : "bounce", sounds[i]));
        EXPECT_GT(PeakBetween(*recording, sounds[i] - LEAD, sounds[i] + HEARD_FOR), AUDIBLE);
        if (i + 1 < sounds.size()) {
            double from = sounds[i] + LONGEST_CLIP + MIXER_SLACK, to = sounds[i + 1] - LEAD;
            if (to > from) {
                EXPECT_LE(PeakBetween(*recording, from, to), QUIET) << "between " << from << " and " << to;
            }
        }
    }
    EXPECT_LE(PeakBetween(*recording, 0.0, start - LEAD), QUIET) << "nothing sounds before the first jump";
}

}  // namespace
