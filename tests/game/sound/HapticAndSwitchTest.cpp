// Vibration through the haptics seam, and what the sound and vibration switches keep across
// restarts of the game, each launch a process of its own on the same save.

#include "SoundTestSupport.h"

#include "support/GameSession.h"
#include "support/TempFolder.h"

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "manager/HapticManager.h"
#include "manager/SoundManager.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

namespace {

using Kestrova::Manager::HapticManager;
using Kestrova::Manager::SoundManager;
using Kestrova::Util::Constants::KEY;

class Haptics : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        m_Haptics = m_Session.haptics;
    }
    void TearDown() override { m_Session.End(); }

    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::shared_ptr<engine::ScriptedHaptics> m_Haptics;
};

TEST_F(Haptics, VibrateWithTheSwitchOffDoesNothingAtAll)
{
    HapticManager::SetHapticActive(false);
    sound_test::LogRecorder log;
    for (engine::EHapticType type : engine::AllHapticTypes()) HapticManager::Vibrate(type);
    EXPECT_TRUE(m_Haptics->Played().empty());
    EXPECT_TRUE(log.Leveled().empty()) << log.Joined();
}

TEST_F(Haptics, VibrateWithTheSwitchOnLogsAndPassesTheKindThrough)
{
    HapticManager::ChangeHapticValue(true);
    sound_test::LogRecorder log;
    for (engine::EHapticType type : engine::AllHapticTypes()) HapticManager::Vibrate(type);
    EXPECT_EQ(m_Haptics->Played(),
              std::vector<engine::EHapticType>(engine::AllHapticTypes().begin(), engine::AllHapticTypes().end()));
    EXPECT_EQ(log.Leveled(), std::vector<std::string>(engine::HAPTIC_TYPE_COUNT, "W:haptic"));
}

TEST_F(Haptics, AFreshInstallStartsWithSoundOnAndVibrationOff)
{
    SoundManager::s_SoundActive = false;
    HapticManager::s_HapticActive = true;
    SoundManager::Initialize();
    HapticManager::Initialize();
    EXPECT_TRUE(SoundManager::SoundActive());
    EXPECT_FALSE(HapticManager::HapticActive());
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, true));
}

// Each row is one launch of the game on the same save: what it reads at start-up, what it
// has saved once start-up is over, then what the player does before quitting.
TEST(SwitchPersistence, WhatARestartKeeps)
{
    struct Row {
        const char* what;
        const char* actions;
        const char* sound;            // in memory after start-up
        const char* vibration;        // in memory after start-up
        const char* storedVibration;  // on disk after start-up
    };
    const Row rows[] = {
        {"fresh install; the player turns sound off", "sound-off", "1", "0", "0"},
        {"sound stays off; during the first play vibration is turned on", "vibration-on", "0", "0", "0"},
        {"still the first play: the switch holds for this session but is saved off", "", "0", "1", "0"},
        {"so it comes back off; the first play ends, vibration on", "first-play-done,vibration-on", "0", "0", "0"},
        {"after the first play vibration stays on", "", "0", "1", "1"},
        {"and on again", "", "0", "1", "1"},
    };
    springline_test::TempFolder save;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto launch = sound_test::LaunchGame(save.Path(), row.actions);
        ASSERT_EQ(launch.exitCode, 0) << launch.output;
        EXPECT_EQ(launch["before.sound"], "0") << "nothing is known before Initialize";
        EXPECT_EQ(launch["before.vibration"], "0");
        EXPECT_EQ(launch["sound"], row.sound);
        EXPECT_EQ(launch["stored.audio"], row.sound);
        EXPECT_EQ(launch["vibration"], row.vibration);
        EXPECT_EQ(launch["stored.vibration"], row.storedVibration);
    }
}

}  // namespace
