/*
 * Checks the haptic kinds against two implementations: the local one, which logs a line and sends
 * a pulse to an optional rumble output, and the scripted one, which only has to remember what was
 * played. Tests drive both through Play and then read the log, the captured pulses or the recorded
 * list.
 */
#include "engine/platform/LocalHaptics.h"
#include "engine/platform/ScriptedHaptics.h"

#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <set>

using engine::EHapticType;
using engine::LocalHaptics;
using engine::RumblePulse;
using testing_support::LogRecorder;

namespace {

TEST(HapticsTest, EveryKindHasItsOwnName)
{
    const std::pair<EHapticType, const char*> table[] = {
        {EHapticType::SELECTION, "SELECTION"},       {EHapticType::SUCCESS, "SUCCESS"},
        {EHapticType::WARNING, "WARNING"},           {EHapticType::FAILURE, "FAILURE"},
        {EHapticType::LIGHT_IMPACT, "LIGHT_IMPACT"}, {EHapticType::MEDIUM_IMPACT, "MEDIUM_IMPACT"},
        {EHapticType::HEAVY_IMPACT, "HEAVY_IMPACT"}, {EHapticType::RIGID_IMPACT, "RIGID_IMPACT"},
        {EHapticType::SOFT_IMPACT, "SOFT_IMPACT"},   {EHapticType::NONE, "NONE"},
    };
    // Comparing sizes makes a newly added kind fail here until it gets a row in the table.
    ASSERT_EQ(std::size(table), engine::AllHapticTypes().size());
    for (auto [type, name] : table) EXPECT_EQ(engine::HapticTypeName(type), name);
}

TEST(HapticsTest, LocalHapticsLogsAndRumblesEachKindButNone)
{
    LogRecorder log;
    std::vector<RumblePulse> pulses;
    LocalHaptics haptics;
    haptics.SetRumbleOutput([&](const RumblePulse& p) { pulses.push_back(p); });

    std::set<std::tuple<float, float, int>> distinct;
    for (EHapticType type : engine::AllHapticTypes()) {
        SCOPED_TRACE(std::string(engine::HapticTypeName(type)));
        // Both recorders are emptied for each kind, so the counts of one below belong to this kind
        // alone.
        log.Clear();
        pulses.clear();
        haptics.Play(type);
        // NONE must leave no trace, and the continue keeps it out of the distinct set, hence the
        // minus one after the loop.
        if (type == EHapticType::NONE) {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_TRUE(pulses.empty());
            continue;
        }
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "haptic " + std::string(engine::HapticTypeName(type)));
        ASSERT_EQ(pulses.size(), 1u);
        const RumblePulse& p = pulses[0];
        EXPECT_GT(p.durationMs, 0);
        // Either motor may be at rest, but not both, and neither strength may exceed 1.
        EXPECT_GT(p.lowFrequency + p.highFrequency, 0.0f);
        EXPECT_LE(std::max(p.lowFrequency, p.highFrequency), 1.0f);
        distinct.insert({p.lowFrequency, p.highFrequency, p.durationMs});
    }
    // A player with a pad can tell the kinds apart.
    EXPECT_EQ(distinct.size(), engine::AllHapticTypes().size() - 1);
}

TEST(HapticsTest, LocalHapticsWithoutAPadOnlyLogs)
{
    LogRecorder log;
    // No rumble output is set, and Play must cope with that.
    LocalHaptics haptics;
    haptics.Play(EHapticType::SUCCESS);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"haptic SUCCESS"});
}

TEST(HapticsTest, ScriptedHapticsRecordsKindsInOrder)
{
    engine::ScriptedHaptics haptics;
    haptics.Play(EHapticType::LIGHT_IMPACT);
    haptics.Play(EHapticType::NONE);
    haptics.Play(EHapticType::SUCCESS);
    // NONE is recorded here, unlike in the local version, where it has no effect.
    EXPECT_EQ(haptics.Played(),
              (std::vector<EHapticType>{EHapticType::LIGHT_IMPACT, EHapticType::NONE, EHapticType::SUCCESS}));
}

}  // namespace
