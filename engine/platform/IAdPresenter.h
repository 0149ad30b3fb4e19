#pragma once
// The part of the local publisher service that the player sees. The UI layer implements it
// and draws the banner strip, the interstitial with its close button, the rewarded-video
// countdown the player may close early, and the privacy screen with its consent toggle.
// The service owns the rules (what is available, what gets reported, what consent allows);
// the presenter only shows and reports back what the player did.
//
// A presenter calls each completion at most once; calls after the service is gone, or for a
// showing the service has already closed, are ignored.

#include <functional>
#include <string_view>

namespace engine {

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;

    virtual void SetBannerVisible(bool visible) { (void)visible; }
    virtual void SetCrossPromoVisible(bool visible) { (void)visible; }

    virtual void ShowInterstitial(std::function<void()> onClosed) = 0;
    // Counts `seconds` of real time down; onDone(true) when it reaches zero, onDone(false)
    // when the player closes it first.
    virtual void ShowRewarded(std::string_view placement, float seconds,
                              std::function<void(bool completed)> onDone) = 0;
    // Shows the current choice; onChange is called with each new choice the player makes.
    virtual void ShowPrivacy(bool analyticsConsent, std::function<void(bool analyticsConsent)> onChange) = 0;
};

}  // namespace engine
