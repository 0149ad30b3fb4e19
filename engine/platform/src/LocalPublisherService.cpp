/*
 * Stands in for a publisher SDK on the local machine: it writes analytics as JSON lines, keeps the
 * privacy choice in a file and runs rewarded videos on a timer. The public methods work on one
 * shared State, and Tick must be called regularly, since it alone moves the clock, the reload wait
 * and videos without a presenter. With a presenter installed, showing and ending ads is its job,
 * and its callbacks reach State through weak pointers. Every rewarded video that starts ends in
 * FinishRewarded, which begins the next wait.
 */
#include "engine/platform/LocalPublisherService.h"

#include "engine/core/Log.h"
#include "engine/prefs/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so each pass continues from what is done; an
        // interrupted call is simply tried again.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Sixty steps of 1/60 s must add up to one second: countdowns end within this of zero.
constexpr double TIME_EPSILON = 1e-6;

// A real-time step from the app; nonsense (negative, NaN) moves nothing.
double SaneDelta(double seconds)
{
    // Infinity is dropped too, since adding it once would leave the clock infinite for good.
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

}  // namespace

// Held by shared_ptr so that callbacks given to a presenter can keep a weak_ptr and find out that
// the service is gone instead of touching freed memory.
struct LocalPublisherService::State {
    std::filesystem::path folder;
    std::shared_ptr<IAdPresenter> presenter;
    std::string cohort;
    bool consent = false;
    float reloadSeconds = DEFAULT_RELOAD_SECONDS;
    float rewardedSeconds = DEFAULT_REWARDED_SECONDS;

    double clock = 0.0;  // real seconds fed to Tick since the service started
    long long lineCount = 0;

    bool banner = false;
    bool crossPromo = false;
    bool interstitial = false;
    unsigned interstitialSerial = 0;

    bool available = false;
    // The first video also has to be waited for: nothing is available until Tick has counted this
    // down.
    double availableIn = DEFAULT_RELOAD_SECONDS;
    Event<> loaded;

    bool rewardedShowing = false;
    bool rewardedHeadless = false;
    // Counts down only for a headless video; it stays 0 while a presenter runs the show.
    double rewardedLeft = 0.0;
    unsigned rewardedSerial = 0;
    std::string rewardedPlacement;
    RewardedCompletion rewardedDone;

    std::filesystem::path AnalyticsFile() const { return folder / ANALYTICS_FILE_NAME; }
    std::filesystem::path PrivacyFile() const { return folder / PRIVACY_FILE_NAME; }

    void Analytics(const char* event, nlohmann::ordered_json fields)
    {
        // Without consent nothing reaches the disk and the sequence number does not advance, so
        // refused events leave no gap in seq.
        if (!consent) return;
        nlohmann::ordered_json line;
        line["event"] = event;
        line["seq"] = ++lineCount;
        // Rounded to milliseconds: a clock of 1.23456 is written as 1.235.
        line["t"] = std::round(clock * 1000.0) / 1000.0;
        line["cohort"] = cohort;
        for (auto& [key, value] : fields.items()) line[key] = value;
        // Level texts and placements come from the game; a stray byte must not cost the line.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

        auto file = AnalyticsFile();
        CreatePrivateFolder(folder);
        // Opened and closed for each line, in append mode, so lines go to the end of the file and
        // no descriptor is held between events.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 || !WriteAll(fd, text))
            EngineErrorF("analytics journal {}: cannot append: {}", file.string(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
    }

    void LoadConsent()
    {
        auto file = PrivacyFile();
        std::error_code ec;
        // No file means no choice has been made yet; consent keeps its default of false and
        // nothing is reported.
        if (!std::filesystem::exists(file, ec)) return;
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // With exceptions turned off, broken JSON gives a discarded value that is not an object,
        // so it falls through to the same report as a wrong type.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("analyticsConsent") && doc["analyticsConsent"].is_boolean()) {
            consent = doc["analyticsConsent"].get<bool>();
            return;
        }
        EngineErrorF(
            "privacy choice {} is unreadable (expected {{\"analyticsConsent\": true|false}}); analytics stay "
            "off until the player chooses again",
            file.string());
        consent = false;
    }

    bool SaveConsent()
    {
        auto file = PrivacyFile();
        auto temp = folder / (std::string(PRIVACY_FILE_NAME) + ".tmp");
        std::string text = nlohmann::json{{"analyticsConsent", consent}}.dump() + "\n";
        if (!CreatePrivateFolder(folder)) return false;
        // Write-then-rename, so a crash leaves the old choice or the new one, never half a file.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The data is synced before the rename; otherwise a power cut could leave the final name
        // pointing at contents that never reached the disk.
        bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
        // Kept now because close may overwrite errno before the report is made.
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            EngineErrorF("privacy choice {}: cannot save: {}", file.string(), std::strerror(err));
            ::unlink(temp.c_str());
            return false;
        }
        // Syncing the folder makes the rename itself durable. The new file is already in place
        // here, so failing to open the folder does not turn the save into a failure.
        if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    // Common end for a presenter's answer, the headless timer and an early close. The serial ties
    // an answer to its own video: if video 3 is showing, a late callback from video 2 changes
    // nothing, and a second answer for the same video finds rewardedShowing already false.
    void FinishRewarded(unsigned serial, bool success)
    {
        if (!rewardedShowing || serial != rewardedSerial) return;
        rewardedShowing = false;
        rewardedLeft = 0.0;
        available = false;
        // The wait starts when the video ends, whether or not it was completed.
        availableIn = reloadSeconds;
        Analytics("rewarded_video", {{"placement", rewardedPlacement}, {"completed", success}});
        // State is settled before the game hears back, so its callback may ask for the next one.
        auto done = std::move(rewardedDone);
        rewardedDone = nullptr;
        if (done) done(success);
    }
};

LocalPublisherService::LocalPublisherService(std::filesystem::path dataFolder) : m_State(std::make_shared<State>())
{
    m_State->folder = std::move(dataFolder);
    // Needs the folder set first, because the privacy file's path is built from it.
    m_State->LoadConsent();
}

LocalPublisherService::LocalPublisherService() : LocalPublisherService(DataFolder()) {}

LocalPublisherService::~LocalPublisherService() = default;

void LocalPublisherService::ShowBanner()
{
    // Remembered even without a presenter, so SetPresenter can apply it to one installed later.
    m_State->banner = true;
    if (m_State->presenter) m_State->presenter->SetBannerVisible(true);
}

void LocalPublisherService::ShowCrossPromo()
{
    m_State->crossPromo = true;
    if (m_State->presenter) m_State->presenter->SetCrossPromoVisible(true);
}

void LocalPublisherService::HideCrossPromo()
{
    m_State->crossPromo = false;
    if (m_State->presenter) m_State->presenter->SetCrossPromoVisible(false);
}

void LocalPublisherService::ShowInterstitial()
{
    auto& s = *m_State;
    if (s.interstitial) return;  // one at a time, as on a phone
    if (!s.presenter) {
        Log::Info("interstitial shown and closed (no ad presenter)");
        return;
    }
    // Set before the presenter is called: one that closes the ad at once clears the flag during
    // the call, and setting it afterwards would leave it stuck at true.
    s.interstitial = true;
    unsigned serial = ++s.interstitialSerial;
    std::weak_ptr<State> weak = m_State;
    s.presenter->ShowInterstitial([weak, serial] {
        if (auto state = weak.lock(); state && state->interstitialSerial == serial) state->interstitial = false;
    });
}

bool LocalPublisherService::IsRewardedVideoAvailable()
{
    return m_State->available && !m_State->rewardedShowing;
}

void LocalPublisherService::RewardedVideoButtonShown(std::string_view placement)
{
    m_State->Analytics("rewarded_button_shown", {{"placement", placement}});
}

void LocalPublisherService::ShowRewardedVideo(std::string_view placement, RewardedCompletion onDone)
{
    auto& s = *m_State;
    // A request that cannot be served is still answered, with false and before this method
    // returns, so the caller is not left waiting.
    if (!IsRewardedVideoAvailable()) {
        Log::Info(fmt::format("rewarded video {} asked for while none is ready", placement));
        s.Analytics("rewarded_video", {{"placement", placement}, {"completed", false}, {"ready", false}});
        if (onDone) onDone(false);
        return;
    }
    // All state is in place before the presenter is called, since it may answer from inside
    // ShowRewarded and FinishRewarded then needs the completion and the serial.
    s.available = false;
    s.rewardedShowing = true;
    s.rewardedPlacement = std::string(placement);
    s.rewardedDone = std::move(onDone);
    unsigned serial = ++s.rewardedSerial;
    // Fixed for the whole video: a presenter installed halfway through does not stop the timer
    // from ending a video that started headless.
    s.rewardedHeadless = !s.presenter;
    s.rewardedLeft = s.rewardedHeadless ? s.rewardedSeconds : 0.0;
    if (s.presenter) {
        std::weak_ptr<State> weak = m_State;
        s.presenter->ShowRewarded(placement, s.rewardedSeconds, [weak, serial](bool completed) {
            if (auto state = weak.lock()) state->FinishRewarded(serial, completed);
        });
    }
}

Subscription LocalPublisherService::SubscribeRewardedVideoLoaded(std::function<void()> handler)
{
    return m_State->loaded.Subscribe(std::move(handler));
}

void LocalPublisherService::GameStarted(std::string_view levelText)
{
    m_State->Analytics("game_started", {{"level", levelText}});
}

void LocalPublisherService::GameFinished(bool won, float score, std::string_view levelText)
{
    m_State->Analytics("game_finished", {{"won", won}, {"score", score}, {"level", levelText}});
}

std::string LocalPublisherService::CohortName()
{
    return m_State->cohort;
}

void LocalPublisherService::ShowPrivacySettings()
{
    auto& s = *m_State;
    if (!s.presenter) {
        Log::Info(fmt::format("privacy settings: analytics consent is {} (no privacy screen without a UI)",
                              s.consent ? "on" : "off"));
        return;
    }
    std::weak_ptr<State> weak = m_State;
    s.presenter->ShowPrivacy(s.consent, [weak](bool consent) {
        // An unchanged choice is not written again.
        if (auto state = weak.lock(); state && state->consent != consent) {
            state->consent = consent;
            state->SaveConsent();
        }
    });
}

void LocalPublisherService::Tick(double realDeltaSeconds)
{
    auto state = m_State;  // a loaded handler may replace the global service and drop us
    double dt = SaneDelta(realDeltaSeconds);
    state->clock += dt;
    if (state->rewardedShowing) {
        if (state->rewardedHeadless) {
            state->rewardedLeft -= dt;
            // With rewardedSeconds at 1 and steps of 1/60, rounding can leave a tiny remainder
            // after the sixtieth step; the epsilon ends the video there instead of one tick later.
            if (state->rewardedLeft <= TIME_EPSILON) state->FinishRewarded(state->rewardedSerial, true);
        }
        // Reload time does not run during a video, and the tick that ends one does not count
        // towards the next wait.
        return;
    }
    if (!state->available) {
        state->availableIn -= dt;
        if (state->availableIn <= TIME_EPSILON) {
            // Set before the handlers run, so one of them may show the video straight away; it
            // also makes the event fire once per reload.
            state->available = true;
            state->loaded.Raise();
        }
    }
}

// Brings a new presenter up to date with the banner and cross-promo flags. Ads already in progress
// are not handed over.
void LocalPublisherService::SetPresenter(std::shared_ptr<IAdPresenter> presenter)
{
    m_State->presenter = std::move(presenter);
    if (m_State->presenter) {
        m_State->presenter->SetBannerVisible(m_State->banner);
        m_State->presenter->SetCrossPromoVisible(m_State->crossPromo);
    }
}

void LocalPublisherService::SetCohort(std::string cohort)
{
    m_State->cohort = std::move(cohort);
}

bool LocalPublisherService::AnalyticsConsent() const
{
    return m_State->consent;
}

// The choice applies in memory at once, even if saving fails; false means it may not survive a
// restart.
bool LocalPublisherService::SetAnalyticsConsent(bool consent)
{
    m_State->consent = consent;
    return m_State->SaveConsent();
}

void LocalPublisherService::SetReloadSeconds(float seconds)
{
    // Zero is allowed and makes a video available on the next Tick; negative or non-finite values
    // fall back to the default.
    m_State->reloadSeconds = std::isfinite(seconds) && seconds >= 0.0f ? seconds : DEFAULT_RELOAD_SECONDS;
    // A wait already running starts over at the new length.
    if (!m_State->available && !m_State->rewardedShowing) m_State->availableIn = m_State->reloadSeconds;
}

// Takes effect with the next video; one already showing keeps the length it started with.
void LocalPublisherService::SetRewardedSeconds(float seconds)
{
    m_State->rewardedSeconds = std::isfinite(seconds) && seconds >= 0.0f ? seconds : DEFAULT_REWARDED_SECONDS;
}

bool LocalPublisherService::IsBannerVisible() const
{
    return m_State->banner;
}
bool LocalPublisherService::IsCrossPromoVisible() const
{
    return m_State->crossPromo;
}
bool LocalPublisherService::IsInterstitialShowing() const
{
    return m_State->interstitial;
}
bool LocalPublisherService::IsRewardedShowing() const
{
    return m_State->rewardedShowing;
}
float LocalPublisherService::RewardedSecondsLeft() const
{
    return static_cast<float>(m_State->rewardedLeft);
}

void LocalPublisherService::CloseRewardedEarly()
{
    auto state = m_State;  // the game's completion may drop this service
    // Only a headless video can be ended here; one run by a presenter ends through that
    // presenter's callback.
    if (state->rewardedShowing && state->rewardedHeadless) state->FinishRewarded(state->rewardedSerial, false);
}

std::filesystem::path LocalPublisherService::AnalyticsFile() const
{
    return m_State->AnalyticsFile();
}
std::filesystem::path LocalPublisherService::PrivacyFile() const
{
    return m_State->PrivacyFile();
}

}  // namespace engine
