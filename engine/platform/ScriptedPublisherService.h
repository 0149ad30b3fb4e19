#pragma once
// The publisher service for tests: records every call in order and answers as the test says.
// Rewarded videos complete at once with success or failure, or are held until the test
// completes them, so a scenario can check what the game does while a video is on screen.

#include "engine/platform/IPublisherService.h"

#include <deque>
#include <vector>

namespace engine {

struct PublisherCall {
    std::string method;    // "ShowBanner", "GameFinished", ...
    std::string argument;  // placement or level text, when the call has one
    bool won = false;      // GameFinished only
    float score = 0.0f;    // GameFinished only

    // "GameFinished(true, 3, 12)", "ShowRewardedVideo(RVSkinGetCoin)", "ShowBanner".
    std::string ToString() const;
};

enum class ERewardedAnswer { SUCCESS, FAILURE, HOLD };

class ScriptedPublisherService : public IPublisherService {
public:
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

    void SetRewardedAvailable(bool available) { m_Available = available; }
    void SetRewardedAnswer(ERewardedAnswer answer) { m_Answer = answer; }
    void SetCohort(std::string cohort) { m_Cohort = std::move(cohort); }
    void FireRewardedVideoLoaded() { m_Loaded.Raise(); }

    size_t PendingRewardedCount() const { return m_Pending.size(); }
    // Completes the oldest held video. Returns false when none is held.
    bool CompletePendingRewarded(bool success);

    const std::vector<PublisherCall>& Calls() const { return m_Calls; }
    std::vector<std::string> CallStrings() const;
    size_t CountOf(std::string_view method) const;
    void ClearCalls() { m_Calls.clear(); }
    size_t LoadedSubscriberCount() const { return m_Loaded.SubscriberCount(); }

private:
    void Record(std::string method, std::string_view argument = {});

    std::vector<PublisherCall> m_Calls;
    std::deque<RewardedCompletion> m_Pending;
    Event<> m_Loaded;
    bool m_Available = true;
    ERewardedAnswer m_Answer = ERewardedAnswer::SUCCESS;
    std::string m_Cohort;
};

}  // namespace engine
