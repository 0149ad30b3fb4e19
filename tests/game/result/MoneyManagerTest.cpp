// The money manager beyond the reward: the pause time it keeps, the elapsed minutes read
// back from it (capped at two hours), the resume-dialog rule and the wait for the game to
// be ready.

#include "ResultFixture.h"

#include "util/KEY.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

using namespace std::chrono_literals;
using namespace springline_test::result;
using Clock = MoneyManager::Clock;
using Kestrova::Util::Constants::KEY;

namespace {

// `away` is how long before the reading the pause happened; a negative value puts the pause in the
// future.
struct ElapsedCase {
    const char* name;
    Clock::duration away;
    int minutes;
};

// Part minutes are dropped, not rounded: 59.9 s gives 0 and 119 min 59 s gives 119. From 120
// minutes on the result stays at 120, and a clock set back gives 0 instead of a negative count.
const ElapsedCase ELAPSED_CASES[] = {
    {"three hours", 3h, 120},
    {"just under a minute", 59900ms, 0},
    {"exactly a minute", 60s, 1},
    {"just under two hours", 119min + 59s, 119},
    {"exactly two hours", 120min, 120},
    {"a week", 24h * 7, 120},
    {"clock set back", -5min, 0},
};

TEST(ElapsedMinutes, WholeMinutesCappedAtTwoHours)
{
    // One clock reading serves both ends of the span, so the cases right on a boundary measure
    // exactly `away`.
    const Clock::time_point now = Clock::now();
    for (const auto& c : ELAPSED_CASES)
        EXPECT_EQ(MoneyManager::ElapsedMinutesBetween(now - c.away, now), c.minutes) << c.name;
}

// The stored text keeps the milliseconds, so a pause read back 59.9 s later is still 0
// minutes; texts without them (or from another format) read as expected or as no pause.
TEST(PauseTimeText, RoundTripsToTheMillisecondAndRefusesOtherTexts)
{
    // The odd 123 ms make the equality below fail for any format that drops the fraction.
    const Clock::time_point when = Clock::from_time_t(1700000000) + 123ms;
    const std::string text = MoneyManager::FormatPauseTime(when);
    auto back = MoneyManager::ParsePauseTime(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, when) << text;
    // Had the text lost its 123 ms, the span would be 60.023 s and count as 1 minute.
    EXPECT_EQ(MoneyManager::ElapsedMinutesBetween(*MoneyManager::ParsePauseTime(text), when + 59900ms), 0);

    EXPECT_TRUE(MoneyManager::ParsePauseTime("11/14/2023 22:13:20").has_value());
    // Refused are the empty text, plain words, the ISO order, a one-digit fraction and anything
    // left over after a complete time.
    for (const char* bad : {"", "yesterday", "2023-11-14T22:13:20", "11/14/2023 22:13:20.5", "11/14/2023 22:13:20 x"})
        EXPECT_FALSE(MoneyManager::ParsePauseTime(bad).has_value()) << '"' << bad << '"';
}

}  // namespace

TEST_F(ResultFixture, APauseStoresItsTimeAndClearsTheOfflineReward)
{
    MoneyManager::offlineRewardMoney = 40;
    // Pausing and resuming back to back leaves far less than a minute between them, which is why
    // the elapsed minutes read 0 below.
    m_World->SetApplicationPaused(true);
    m_World->SetApplicationPaused(false);
    EXPECT_EQ(MoneyManager::offlineRewardMoney, 0);
    const std::string stored = EncryptedPrefs::LoadString(MoneyManager::PAUSE_TIME, "");
    ASSERT_TRUE(MoneyManager::ParsePauseTime(stored).has_value()) << stored;
    EXPECT_EQ(MoneyManager::Instance()->GetElapsedMinutes(), 0);
}

TEST_F(ResultFixture, ElapsedMinutesAreReadBackFromTheSave)
{
    MoneyManager& money = *MoneyManager::Instance();
    EXPECT_EQ(money.GetElapsedMinutes(), 0) << "no pause stored yet";
    EXPECT_FALSE(money.PauseTime.has_value());

    // Writing the pause straight into the save spares a real wait; 3 h is past the cap and reads
    // as 120.
    EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, MoneyManager::FormatPauseTime(Clock::now() - 3h));
    EXPECT_EQ(money.GetElapsedMinutes(), 120);
    EXPECT_TRUE(money.PauseTime.has_value());

    // Reading 45 after 120 shows that each call goes back to the save. The moment between saving
    // and reading only lengthens the span, so it cannot drop to 44.
    EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, MoneyManager::FormatPauseTime(Clock::now() - 45min));
    EXPECT_EQ(money.GetElapsedMinutes(), 45);

    EncryptedPrefs::SaveString(MoneyManager::PAUSE_TIME, "not a time");
    EXPECT_EQ(money.GetElapsedMinutes(), 0) << "a text that does not parse is no pause";
}

TEST_F(ResultFixture, TheResumeDialogRule)
{
    using Kestrova::Dialogs::DialogId;
    struct Case {
        const char* name;
        int minutes;
        bool firstPlay;
        bool firstLevelupPower;
        std::vector<DialogId> dialogs;
        bool visible;
    };
    // The first row meets every condition and the others each break at least one. The settings row
    // shows that an open TopDialog is not enough when another dialog lies over it.
    const Case cases[] = {
        {"top menu after a real pause", 30, false, false, {DialogId::TopDialog}, true},
        {"no time away", 0, false, false, {DialogId::TopDialog}, false},
        {"first play", 30, true, false, {DialogId::TopDialog}, false},
        {"first power upgrade not done", 30, false, true, {DialogId::TopDialog}, false},
        {"no dialog at all", 30, false, false, {}, false},
        {"settings over the top menu", 30, false, false, {DialogId::TopDialog, DialogId::SettingDialog}, false},
        {"result screen", 120, false, false, {DialogId::ResultDialog}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, c.firstPlay);
        EncryptedPrefs::SaveBool(KEY::IS_FIRST_LEVELUP_POWER, c.firstLevelupPower);
        // All rows share one fixture, so dialogs left from the row before would otherwise count in
        // this one.
        Dialogs().Clear();
        for (DialogId id : c.dialogs) Dialogs().Show(id);
        EXPECT_EQ(MoneyManager::Instance()->isVisibleResumeDialog(c.minutes), c.visible);
    }
}

// Nothing ever marks the first power upgrade as done, so a real install never sees it.
TEST_F(ResultFixture, TheResumeDialogNeverShowsOnAnInstallAsShipped)
{
    // The power-upgrade flag is left unsaved so that its default decides; the time away, the top
    // menu and the first-play flag all favour showing the dialog.
    EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
    Dialogs().Show(Kestrova::Dialogs::DialogId::TopDialog);
    EXPECT_FALSE(MoneyManager::Instance()->isVisibleResumeDialog(120));
}

TEST_F(ResultFixture, TheManagerWaitsForTheGameToBeReady)
{
    MoneyManager& money = *MoneyManager::Instance();
    Frames(5);
    EXPECT_EQ(money.RunningCoroutineCount(), 1u) << "still waiting for GAME_IS_READY";
    // The waiting coroutine polls this flag, so it sees the change and ends within the next two
    // frames.
    AppUtil::GAME_IS_READY = true;
    Frames(2);
    EXPECT_EQ(money.RunningCoroutineCount(), 0u);
}
