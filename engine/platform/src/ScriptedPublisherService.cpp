/*
 * A publisher double that records calls in order and answers from preset values, without showing
 * ads or writing files. Rewarded requests are answered at once or held in a queue until
 * CompletePendingRewarded is called. CallStrings and CountOf read the record back without adding
 * to it.
 */
#include "engine/platform/ScriptedPublisherService.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

// Gives texts such as "GameStarted(Level 3)"; methods outside the listed ones appear as the bare
// name.
std::string PublisherCall::ToString() const
{
    if (method == "GameFinished") return fmt::format("GameFinished({}, {}, {})", won, score, argument);
    bool takesArgument =
        method == "GameStarted" || method == "RewardedVideoButtonShown" || method == "ShowRewardedVideo";
    return takesArgument ? fmt::format("{}({})", method, argument) : method;
}

void ScriptedPublisherService::Record(std::string method, std::string_view argument)
{
    m_Calls.push_back({std::move(method), std::string(argument)});
}

void ScriptedPublisherService::ShowBanner()
{
    Record("ShowBanner");
}
void ScriptedPublisherService::ShowCrossPromo()
{
    Record("ShowCrossPromo");
}
void ScriptedPublisherService::HideCrossPromo()
{
    Record("HideCrossPromo");
}
void ScriptedPublisherService::ShowInterstitial()
{
    Record("ShowInterstitial");
}
void ScriptedPublisherService::ShowPrivacySettings()
{
    Record("ShowPrivacySettings");
}

bool ScriptedPublisherService::IsRewardedVideoAvailable()
{
    Record("IsRewardedVideoAvailable");
    // A preset answer: ShowRewardedVideo neither checks it nor changes it.
    return m_Available;
}

void ScriptedPublisherService::RewardedVideoButtonShown(std::string_view placement)
{
    Record("RewardedVideoButtonShown", placement);
}

void ScriptedPublisherService::ShowRewardedVideo(std::string_view placement, RewardedCompletion onDone)
{
    Record("ShowRewardedVideo", placement);
    switch (m_Answer) {
        case ERewardedAnswer::HOLD:
            // An empty completion is queued too, so each held request takes one
            // CompletePendingRewarded call.
            m_Pending.push_back(std::move(onDone));
            break;
        case ERewardedAnswer::SUCCESS:
            // Runs before ShowRewardedVideo returns, so the caller must be ready for its
            // completion by then.
            if (onDone) onDone(true);
            break;
        case ERewardedAnswer::FAILURE:
            if (onDone) onDone(false);
            break;
    }
}

// Answers the oldest held request; false means none was waiting.
bool ScriptedPublisherService::CompletePendingRewarded(bool success)
{
    if (m_Pending.empty()) return false;
    auto onDone = std::move(m_Pending.front());
    // Removed before the completion runs, because that may ask for another video and add to the
    // same queue.
    m_Pending.pop_front();
    if (onDone) onDone(success);
    return true;
}

Subscription ScriptedPublisherService::SubscribeRewardedVideoLoaded(std::function<void()> handler)
{
    Record("SubscribeRewardedVideoLoaded");
    return m_Loaded.Subscribe(std::move(handler));
}

void ScriptedPublisherService::GameStarted(std::string_view levelText)
{
    Record("GameStarted", levelText);
}

void ScriptedPublisherService::GameFinished(bool won, float score, std::string_view levelText)
{
    // Skips Record, which carries no result or score; the values follow PublisherCall's field
    // order.
    m_Calls.push_back({"GameFinished", std::string(levelText), won, score});
}

std::string ScriptedPublisherService::CohortName()
{
    Record("CohortName");
    return m_Cohort;
}

std::vector<std::string> ScriptedPublisherService::CallStrings() const
{
    std::vector<std::string> out;
    for (auto& call : m_Calls) out.push_back(call.ToString());
    return out;
}

size_t ScriptedPublisherService::CountOf(std::string_view method) const
{
    // Compares whole names, so "Show" does not count ShowBanner.
    return static_cast<size_t>(
        std::count_if(m_Calls.begin(), m_Calls.end(), [&](const PublisherCall& c) { return c.method == method; }));
}

}  // namespace engine
