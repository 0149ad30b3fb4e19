#pragma once
// The publisher service as the game ships it on desktop: no network, no third party.
//
// - Ads are the game's own overlays. The rules live here, the drawing in an IAdPresenter
//   that the UI layer installs. Without one (headless runs, tests) an interstitial closes at
//   once, a rewarded video runs its countdown in Tick and completes with success, and the
//   privacy screen only logs the current choice.
// - A rewarded video becomes ready a short moment of real time after start, and again after
//   each one has been shown; "loaded" is raised each time. Asking for one while none is
//   ready completes at once with false.
// - Analytics are JSON lines appended to <data folder>/analytics.jsonl, and only while the
//   player has given consent on the privacy screen. Consent is off until given and is kept
//   in <data folder>/privacy.json. Lines carry the session's own clock (the real time fed
//   to Tick), not the wall clock, so a headless run writes the same file every time.
// - The cohort is a setting (the app sets it from --cohort); empty by default.
//
// Time only moves through Tick(realDelta): no threads, no clock reads.

#include "engine/platform/IAdPresenter.h"
#include "engine/platform/IPublisherService.h"

#include <filesystem>
#include <memory>

namespace engine {

class LocalPublisherService : public IPublisherService {
public:
    static constexpr float DEFAULT_RELOAD_SECONDS = 1.5f;
    static constexpr float DEFAULT_REWARDED_SECONDS = 5.0f;
    static constexpr const char* ANALYTICS_FILE_NAME = "analytics.jsonl";
    static constexpr const char* PRIVACY_FILE_NAME = "privacy.json";

    // Reads the consent choice from dataFolder; an unreadable choice is reported and taken as
    // "no consent".
    explicit LocalPublisherService(std::filesystem::path dataFolder);
    // The data folder of DataFolder().
    LocalPublisherService();
    ~LocalPublisherService() override;
    LocalPublisherService(const LocalPublisherService&) = delete;
    LocalPublisherService& operator=(const LocalPublisherService&) = delete;

    void ShowBanner() override;
    void ShowCrossPromo() override;
    void HideCrossPromo() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void RewardedVideoButtonShown(std::string_view placement) override;
    void ShowRewardedVideo(std::string_view placement, RewardedCompletion onDone) override;
    [[nodiscard]] Subscription SubscribeRewardedVideoLoaded(std::function<void()> handler) override;
    void GameStarted(std::string_view levelText) override;
    void GameFinished(bool won, float score, std::string_view levelText) override;
    std::string CohortName() override;
    void ShowPrivacySettings() override;
    void Tick(double realDeltaSeconds) override;
    bool IsShowingFullScreenAd() override { return IsInterstitialShowing() || IsRewardedShowing(); }

    void SetPresenter(std::shared_ptr<IAdPresenter> presenter);
    void SetCohort(std::string cohort);

    bool AnalyticsConsent() const;
    // Stored at once; returns false (and reports) when the choice could not be saved.
    bool SetAnalyticsConsent(bool consent);

    // How long after start, and after each video, the next one takes to be ready.
    void SetReloadSeconds(float seconds);
    void SetRewardedSeconds(float seconds);

    bool IsBannerVisible() const;
    bool IsCrossPromoVisible() const;
    bool IsInterstitialShowing() const;
    bool IsRewardedShowing() const;
    // Headless countdown left on the video being shown (0 when a presenter runs it).
    float RewardedSecondsLeft() const;
    // Headless: the player closed the video before the end, so it completes with false.
    void CloseRewardedEarly();

    std::filesystem::path AnalyticsFile() const;
    std::filesystem::path PrivacyFile() const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

}  // namespace engine
