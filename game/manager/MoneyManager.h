#pragma once
// The coins a level earns. When a level is won the game manager asks OnVictory, which
// looks the reward up in the authored reward tables and leaves it in blockDestroyMoney
// until the result screen pays it into the profile (once, or multiplied after a video) and
// sets it back to 0. The waiting reward lives only in memory: a reward not collected when
// the application ends is gone.
//
// The manager also notes the moment the application is paused ("PAUSE_TIME"), the basis of
// offline earnings, and offers the elapsed minutes since then (at most 120) and the rule for
// showing the resume dialog. Nothing in the game asks for either yet, so offline earnings
// are never paid; offlineRewardMoney is cleared at every pause and never raised.

#include "engine/core/Coroutine.h"
#include "engine/core/Reflect.h"
#include "model/VictoryCurrencyData.h"
#include "util/Singleton.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kestrova::Manager {

class MoneyManager : public Util::Singleton<MoneyManager> {
public:
    using Clock = std::chrono::system_clock;

    static constexpr const char* PAUSE_TIME = "PAUSE_TIME";
    static constexpr int MAX_ELAPSED_MINUTES = 120;
    // The pause time is kept as local wall-clock text, to the millisecond, so a reading a
    // few seconds short of a minute never rounds up to one.
    static constexpr const char* PAUSE_TIME_FORMAT = "%m/%d/%Y %H:%M:%S";

    std::shared_ptr<const VictoryCurrencyData> m_VictoryCurrencyData;

    inline static std::int64_t blockDestroyMoney = 0;
    inline static std::int64_t offlineRewardMoney = 0;
    // Kept for old callers; nothing reads them.
    inline static int FlipCountObjective1 = 0;
    inline static int FlipCountObjective2 = 0;

    std::optional<Clock::time_point> PauseTime;

    static void Describe(engine::Fields<MoneyManager>& f);

    void Start() override;
    void OnApplicationPause(bool paused) override;

    // blockDestroyMoney = the reward of the level just won (the level counter already raised).
    void OnVictory();
    // Runs once the floor set-up has marked the game ready. It has nothing to do.
    void Resume();
    void SetPauseTime();
    // Whole minutes since the stored pause time, at most 120; 0 without a readable one.
    int GetElapsedMinutes();
    bool isVisibleResumeDialog(int minutes);

    // The rules on their own.
    static int ElapsedMinutesBetween(Clock::time_point pause, Clock::time_point now);
    static std::string FormatPauseTime(Clock::time_point when);
    // Accepts the text with or without its milliseconds; nothing when it does not parse.
    static std::optional<Clock::time_point> ParsePauseTime(const std::string& text);

private:
    engine::Task WaitUntilGameIsReady();
};

}  // namespace Kestrova::Manager
