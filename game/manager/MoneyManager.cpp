/*
 * Turns a won level into a waiting coin reward and keeps the last pause time as text in the
 * encrypted save. Pausing formats the current clock reading and stores it; GetElapsedMinutes goes
 * the other way, loading, parsing and measuring against now. Formatter and parser share one
 * pattern, so a change to it must still read the texts already saved.
 */
#include "manager/MoneyManager.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/GlobalState.h"

#include "dialogs/DialogId.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "manager/DialogManager.h"
#include "manager/TutorialManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace Kestrova::Manager {

using Util::AppUtil;

void MoneyManager::Describe(engine::Fields<MoneyManager>& f)
{
    f.Field("m_VictoryCurrencyData", &MoneyManager::m_VictoryCurrencyData);
}

void MoneyManager::Start() { StartCoroutine(WaitUntilGameIsReady()); }

// Polls once a frame. The flag is tested before the first wait, so a game that is already ready
// goes straight on to Resume.
engine::Task MoneyManager::WaitUntilGameIsReady()
{
    while (!AppUtil::GAME_IS_READY) co_await engine::NextFrame();
    Resume();
}

void MoneyManager::Resume() {}

void MoneyManager::OnApplicationPause(bool paused)
{
    // Coming back from a pause writes nothing, which leaves the stored time in place to be
    // measured from.
    if (paused) SetPauseTime();
}

void MoneyManager::OnVictory()
{
    if (!m_VictoryCurrencyData) {
        engine::EngineErrorF("MoneyManager on \"{}\": m_VictoryCurrencyData is not set; the won level pays 0 coins",
                             GetSceneObject().Name());
        // Overwrites whatever an earlier level left, so an old reward is not paid out for this
        // one.
        blockDestroyMoney = 0;
        return;
    }
    blockDestroyMoney = m_VictoryCurrencyData->GetVictoryCurrencyValue();
}

void MoneyManager::SetPauseTime()
{
    offlineRewardMoney = 0;
    PauseTime = Clock::now();
    EncryptedPrefs::SaveString(PAUSE_TIME, FormatPauseTime(*PauseTime));
}

int MoneyManager::GetElapsedMinutes()
{
    // Replaces the member with what the save holds, even if this run has set it; an empty or
    // unreadable text leaves it without a value.
    PauseTime = ParsePauseTime(EncryptedPrefs::LoadString(PAUSE_TIME, ""));
    if (!PauseTime) return 0;
    return ElapsedMinutesBetween(*PauseTime, Clock::now());
}

int MoneyManager::ElapsedMinutesBetween(Clock::time_point pause, Clock::time_point now)
{
    // A pause "in the future" (the clock was set back) counts as no time away.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(now - pause).count();
    // The cast to minutes drops the fraction: 59 s gives 0, 90 s gives 1, three hours give 180 and
    // are cut to 120. Clamping before narrowing keeps a huge gap from overflowing int.
    return static_cast<int>(std::clamp<long long>(minutes, 0, MAX_ELAPSED_MINUTES));
}

bool MoneyManager::isVisibleResumeDialog(int minutes)
{
    if (minutes == 0) return false;
    if (TutorialManager::IsFirstPlay()) return false;
    if (TutorialManager::IsFirstLevelupPower()) return false;
    auto* dialogs = DialogManager::Instance();
    // The count is checked before the current dialog is asked about, so an empty dialog list ends
    // here.
    if (!dialogs || dialogs->GetDialogCount() == 0) return false;
    return dialogs->isCurrentDialogId(Dialogs::DialogId::TopDialog);
}

std::string MoneyManager::FormatPauseTime(Clock::time_point when)
{
    const std::time_t seconds = Clock::to_time_t(when);
    // The standard lets to_time_t round or truncate, so this remainder can be negative. If 12.700
    // s became 13, it is -300 ms, and the branch below turns that into 700 ms with the second set
    // back to 12.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::from_time_t(seconds)).count();
    std::time_t whole = seconds;
    if (millis < 0) {
        millis += 1000;
        --whole;
    }
    std::tm local{};
    localtime_r(&whole, &local);
    char text[64];
    std::strftime(text, sizeof text, PAUSE_TIME_FORMAT, &local);
    // Padding to three digits is required by ParsePauseTime: 7 ms must be written as .007.
    return fmt::format("{}.{:03}", text, millis);
}

std::optional<MoneyManager::Clock::time_point> MoneyManager::ParsePauseTime(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    std::tm local{};
    const char* rest = strptime(text.c_str(), PAUSE_TIME_FORMAT, &local);
    if (!rest) return std::nullopt;
    int millis = 0;
    if (*rest == '.') {
        ++rest;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*rest)) && digits < 3) {
            millis = millis * 10 + (*rest - '0');
            ++rest;
            ++digits;
        }
        if (digits != 3) return std::nullopt;
    }
    // Also catches a fourth millisecond digit, since the loop above stops after three.
    if (*rest != '\0') return std::nullopt;
    // Lets mktime work out daylight saving from the zone's rules. The zeroed struct would claim
    // standard time, and a pause in summer would read back an hour off.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return Clock::from_time_t(seconds) + std::chrono::milliseconds(millis);
}

namespace {
// These values are static and outlive the manager, so they need clearing here; PauseTime belongs
// to the instance and goes with it.
engine::GlobalReset s_Reset("money statics", [] {
    MoneyManager::blockDestroyMoney = 0;
    MoneyManager::offlineRewardMoney = 0;
    MoneyManager::FlipCountObjective1 = 0;
    MoneyManager::FlipCountObjective2 = 0;
});
}  // namespace

}  // namespace Kestrova::Manager
