// The sound-effect pool on a real OpenAL Soft device (the null backend, which keeps real
// playback time without a speaker), and the game's sound data as shipped.

#include "SoundTestSupport.h"

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "manager/SoundManager.h"
#include "support/GameSession.h"
#include "support/TempContent.h"
#include "support/TempFolder.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

namespace {

using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::SoundManager;

// Long enough that nothing ends by itself during a case: sources become idle only when a
// case stops them, so no assertion depends on how fast the machine is.
std::shared_ptr<const engine::AudioClip> LongClip()
{
    // The lambda runs on the first call alone, so every caller shares one clip object; the check
    // of source.Clip() against LongClip() compares that same pointer.
    static auto clip = [] {
        engine::PcmSound pcm;
        // 44100 * 60 is 2,646,000 zero samples, a minute at 44100 single-channel frames a second.
        // Silence will do, because the cases look at which sources play and not at what is heard.
        pcm.samples.assign(44100 * 60, 0);
        return std::make_shared<const engine::AudioClip>("Long", pcm);
    }();
    return clip;
}

// Each case gets its own content root, save folder, session and world, with both switches on. The
// pool itself is static state of SoundManager, so what a case finds in it depends on the world
// being made and destroyed here.
class SoundPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This one-object scene is needed by the scene-load case alone, but it has to be written
        // before the session begins on this content root.
        m_Content.Scene("Elsewhere", R"({"objects": [{"name": "Floor"}]})");
        m_Session.Begin(m_Data.Path(), m_Content.Root());
        world = std::make_unique<engine::World>();
        AbTestManager::isPlaySFX_AB = true;
        SoundManager::SetSoundActive(true);
    }
    void TearDown() override
    {
        // The world goes first, while the session it was created under is still running: the
        // reverse of the order in SetUp().
        world.reset();
        m_Session.End();
    }

    // While every pooled source is still playing, each call needs one more source; once one has
    // been stopped, the call takes that one.
    static void Play() { SoundManager::PlaySfx(LongClip(), 1.0f, 1.0f, true); }
    static size_t PoolSize() { return SoundManager::Pool().size(); }
    // at() throws on an index past the pool instead of reading beyond it. The handle is
    // dereferenced unchecked, so call this only while the world that holds the container exists.
    static engine::AudioSource& Source(size_t i) { return *SoundManager::Pool().at(i).Get(); }
    static std::vector<bool> Playing()
    {
        std::vector<bool> out;
        for (auto& s : SoundManager::Pool()) out.push_back(s->IsPlaying());
        return out;
    }

    testing_support::TempContent m_Content;
    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::unique_ptr<engine::World> world;
};

TEST_F(SoundPool, NothingIsCreatedWhileEitherSwitchIsOff)
{
    struct Case {
        bool ab, sound;
    };
    // These are the three combinations with at least one switch off. They share one world, so
    // anything created by an earlier row would make the later ones fail too.
    for (Case c : {Case{false, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << "isPlaySFX_AB " << c.ab << ", sound " << c.sound);
        AbTestManager::isPlaySFX_AB = c.ab;
        SoundManager::SetSoundActive(c.sound);
        Play();
        // Looking in the world as well as in the manager also catches a container that was created
        // but never got a source.
        EXPECT_EQ(world->Find("AudioSources"), nullptr);
        EXPECT_EQ(SoundManager::Parent(), nullptr);
        EXPECT_EQ(PoolSize(), 0u);
    }
}

TEST_F(SoundPool, FirstSoundCreatesTheContainerWithOneSourceAndPlaysOnIt)
{
    for (bool spatial : {true, false}) {
        SCOPED_TRACE(spatial);
        // The old world is destroyed before its successor is built, and the container goes with
        // it. The pool has to start again as well: the second pass expects one source, not two.
        world.reset();
        world = std::make_unique<engine::World>();
        SoundManager::PlaySfx(LongClip(), 0.5f, 1.25f, spatial);

        engine::SceneObject* parent = world->Find("AudioSources");
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent, SoundManager::Parent());
        EXPECT_TRUE(parent->IsDontDestroyOnLoad());
        ASSERT_EQ(parent->ChildCount(), 1u);
        EXPECT_EQ(parent->Child(0)->Name(), "Source");
        ASSERT_EQ(PoolSize(), 1u);

        engine::AudioSource& source = Source(0);
        // The pool entry and the container's child must be the same object, not two that merely
        // look alike.
        EXPECT_EQ(&source.GetSceneObject(), parent->Child(0));
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_EQ(source.Clip(), LongClip());
        EXPECT_FLOAT_EQ(source.Volume(), 0.5f);
        EXPECT_FLOAT_EQ(source.Pitch(), 1.25f);
        EXPECT_FLOAT_EQ(source.SpatialBlend(), spatial ? 1.0f : 0.0f);
        EXPECT_FALSE(source.PlayOnAwake());
        EXPECT_FALSE(source.Loop());
        EXPECT_EQ(source.GetSceneObject().GetTransform().Position(), engine::Vec3(0.0f));
        EXPECT_EQ(SoundManager::Index(), 0);
    }
}

TEST_F(SoundPool, OverlappingSoundsGrowThePoolAndAnIdleSourceIsReused)
{
    // No sound ends by itself here, so the second and third calls each find every source busy and
    // add one.
    Play();
    Play();
    Play();
    ASSERT_EQ(PoolSize(), 3u);
    EXPECT_EQ(Playing(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(SoundManager::Parent()->ChildCount(), 3u);

    for (auto& s : SoundManager::Pool()) s->Stop();
    // All three sources are idle now, so whatever the index is, the search stops at once on the
    // source it points to. That is why the index must be the same after Play().
    const int index = SoundManager::Index();
    Play();
    EXPECT_EQ(PoolSize(), 3u) << "an idle source is reused, none is added";
    EXPECT_EQ(SoundManager::Index(), index);
    EXPECT_TRUE(Source(static_cast<size_t>(index)).IsPlaying()) << "the search starts at the source used last";
}

TEST_F(SoundPool, TheSearchStartsAtTheIndexAndAFullPoolGrowsByOneAtTheEnd)
{
    // The first sound leaves the index at 0. The next two find the pool full, add sources 1 and 2,
    // and leave the index at 0 again, which is where the following search begins.
    Play();
    Play();
    Play();
    ASSERT_EQ(PoolSize(), 3u);
    // Free the middle source: the next search walks from the index to it and stays there.
    Source(1).Stop();
    Play();
    EXPECT_EQ(SoundManager::Index(), 1);
    EXPECT_EQ(PoolSize(), 3u);

    // Now all N = 3 are busy: source N+1 is added at the end and plays; the index is back
    // where the search began.
    Play();
    ASSERT_EQ(PoolSize(), 4u);
    // The new source 3 plays although the index does not point to it: a full turn from 1 ends at
    // 1, so the next search begins there and not at the newest source.
    EXPECT_EQ(SoundManager::Index(), 1);
    EXPECT_TRUE(Source(3).IsPlaying());
    EXPECT_EQ(SoundManager::Parent()->Child(3), &Source(3).GetSceneObject());

    // Sources that are playing are never interrupted: each still plays the clip it was given.
    EXPECT_EQ(Playing(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(SoundPool, TheContainerOutlivesSceneLoadsAndKeepsItsPool)
{
    Play();
    Play();
    engine::SceneObject* parent = SoundManager::Parent();
    ASSERT_TRUE(world->LoadSceneNow("Elsewhere"));
    ASSERT_TRUE(world->LoadSceneNow("Elsewhere"));
    world->RunHeadlessFrame();
    EXPECT_EQ(SoundManager::Parent(), parent);
    EXPECT_EQ(world->Find("AudioSources"), parent);
    ASSERT_EQ(PoolSize(), 2u);
    EXPECT_TRUE(SoundManager::Pool()[0]) << "the sources went with the container, not with the scene";

    for (auto& s : SoundManager::Pool()) s->Stop();
    Play();
    EXPECT_EQ(PoolSize(), 2u);
}

TEST_F(SoundPool, SoundSwitchIsSavedAndReadBackByInitialize)
{
    // The saved value is off, and the line after next sets the one in memory to on. The last check
    // can therefore pass only if Initialize() really reads the save.
    SoundManager::ChangeSoundValue(false);
    EXPECT_FALSE(SoundManager::SoundActive());
    SoundManager::s_SoundActive = true;  // as if the process had started again
    SoundManager::Initialize();
    EXPECT_FALSE(SoundManager::SoundActive());
}

// The clips the game ships: seven slots, each a real synthesised sound.
TEST(ShippedSounds, GameSoundDataFillsEverySlot)
{
    // Loaded assets are cached for the whole process, so the cache is emptied before this content
    // root is used and again at the end, because the next case expects the sound data to be
    // missing.
    engine::Resources::ClearCache();
    engine::InitEngine(SPRINGLINE_CONTENT_DIR);
    Kestrova::RegisterGameTypes();
    sound_test::TempSave save;
    sound_test::LogRecorder log;
    SoundManager::Initialize();
    EXPECT_TRUE(log.WithPrefix("X:").empty()) << log.Joined();

    const GameSoundData& data = SoundManager::GameSoundData();
    struct Slot {
        const char* name;
        const GameSoundData::Clip& clip;
        const char* file;
    };
    // Slot and clip names differ in two rows: SECrap holds the clip SEClap and SELanded holds
    // SELanding. The table therefore lists both names.
    const Slot slots[] = {{"SEBreakNeck", data.SEBreakNeck, "SEBreakNeck"},
                          {"SECrap", data.SECrap, "SEClap"},
                          {"SEFirstJump", data.SEFirstJump, "SEFirstJump"},
                          {"SEBound", data.SEBound, "SEBound"},
                          {"SEFlip", data.SEFlip, "SEFlip"},
                          {"SEFeverJump", data.SEFeverJump, "SEFeverJump"},
                          {"SELanded", data.SELanded, "SELanding"}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.clip, nullptr);
        EXPECT_EQ(s.clip->Name(), s.file);
        EXPECT_EQ(s.clip->Frequency(), 44100);
        EXPECT_GT(s.clip->Samples(), 0u);
    }
    // A fresh install starts with sound on.
    EXPECT_TRUE(SoundManager::SoundActive());
    engine::Resources::ClearCache();
}

TEST(ShippedSounds, WithoutTheAssetEverySlotIsEmptyAndPlayingIsSafe)
{
    testing_support::TempContent content;
    engine::InitEngine(content.Root());
    Kestrova::RegisterGameTypes();
    sound_test::TempSave save;
    sound_test::LogRecorder log;
    SoundManager::Initialize();
    // Exactly one error line is expected, and the last line logged must name the asset path that
    // could not be loaded.
    ASSERT_EQ(log.WithPrefix("X:").size(), 1u) << log.Joined();
    EXPECT_NE(log.Leveled().back().find("Sounds/GameSoundData"), std::string::npos) << log.Joined();
    EXPECT_EQ(SoundManager::GameSoundData().SEBound, nullptr);

    engine::Audio::UseBackend("null");
    engine::World world;
    // The switch has to be on, or PlaySfx() would do nothing whatever the clip and the empty slot
    // would not be tried at all. It is a static flag shared with other cases, so it is turned off
    // again afterwards.
    AbTestManager::isPlaySFX_AB = true;
    SoundManager::PlaySfx(SoundManager::GameSoundData().SEBound, 1.0f, 1.0f, true);
    AbTestManager::isPlaySFX_AB = false;
    // The loop accepts an empty pool as well as idle sources: whether an empty clip still gets a
    // source is left open.
    for (auto& s : SoundManager::Pool()) EXPECT_FALSE(s->IsPlaying());
    engine::Audio::Shutdown();
}

}  // namespace
