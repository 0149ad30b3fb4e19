#pragma once
// The publisher service: everything the game asks of the company that publishes it. Ads
// (banner, cross-promotion, interstitial, rewarded video), analytics of level start and
// finish, the player's cohort for A/B configuration, and the privacy settings screen.
//
// Every call is made on the main thread, and every callback comes back on it: from inside
// the call, or later from Tick(), which the app calls once a frame with the real time that
// passed. Rewarded-video completion arrives exactly once per request while the service lives,
// with false when the video was not watched to the end (or none was ready).

#include "engine/core/Event.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class IPublisherService {
public:
    using RewardedCompletion = std::function<void(bool success)>;

    virtual ~IPublisherService() = default;

    virtual void ShowBanner() = 0;
    virtual void ShowCrossPromo() = 0;
    virtual void HideCrossPromo() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    // The game shows a button that offers a rewarded video at this placement.
    virtual void RewardedVideoButtonShown(std::string_view placement) = 0;
    virtual void ShowRewardedVideo(std::string_view placement, RewardedCompletion onDone) = 0;
    // Raised each time a rewarded video becomes ready to show.
    [[nodiscard]] virtual Subscription SubscribeRewardedVideoLoaded(std::function<void()> handler) = 0;

    // Analytics; the level is the level number as decimal text.
    virtual void GameStarted(std::string_view levelText) = 0;
    virtual void GameFinished(bool won, float score, std::string_view levelText) = 0;

    // May be empty, or name a cohort the game has no configuration for.
    virtual std::string CohortName() = 0;
    virtual void ShowPrivacySettings() = 0;

    // An interstitial or a rewarded video covers the screen: the game stands still meanwhile.
    virtual bool IsShowingFullScreenAd() { return false; }

    // Advances the service's own clock by real (unscaled) seconds.
    virtual void Tick(double realDeltaSeconds) { (void)realDeltaSeconds; }
};

}  // namespace engine
