#pragma once
// The local publisher service's adverts as the player sees them: a full-screen card over the
// game, with what is shown, a countdown for a rewarded video, and a close control. While a
// card is up the world is suspended (World::SetSuspended), as a phone holds a game under a
// full-screen advert: game time, tweens and timed sequences stand still and go on where they
// were once the card closes. A rewarded video completes when its countdown reaches zero and
// fails when the player closes it first; an interstitial closes on its close control.
//
// It is both the presenter the service draws through and a world system: its input step,
// which runs in a suspended frame too, counts the video down in real time.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/IAdPresenter.h"

#include <functional>
#include <string>

namespace engine {

class Text;

class AdOverlay : public System, public IAdPresenter {
public:
    static constexpr int SORTING_ORDER = 10000;
    static constexpr const char* CARD_NAME = "AdCard";
    static constexpr const char* CLOSE_NAME = "AdClose";

    explicit AdOverlay(World& world) : m_World(world) {}
    ~AdOverlay() override;

    void ShowInterstitial(std::function<void()> onClosed) override;
    void ShowRewarded(std::string_view placement, float seconds, std::function<void(bool completed)> onDone) override;
    void ShowPrivacy(bool analyticsConsent, std::function<void(bool analyticsConsent)> onChange) override;

    void OnInput() override;

    bool IsShowing() const { return m_Card.Get() != nullptr; }
    // Seconds left on the rewarded video shown (0 for none).
    float SecondsLeft() const { return m_Left; }

private:
    enum class EKind { NONE, INTERSTITIAL, REWARDED, PRIVACY };

    void BuildCard(const std::string& title, bool countdown);
    void Close(bool completed);
    void ShowConsent();

    World& m_World;
    EKind m_Kind = EKind::NONE;
    Ref<SceneObject> m_Card;
    Ref<Text> m_Countdown;
    Ref<Text> m_ConsentLabel;
    float m_Left = 0.0f;
    bool m_Consent = false;
    std::function<void()> m_OnClosed;
    std::function<void(bool)> m_OnDone;
    std::function<void(bool)> m_OnConsent;
    Subscription m_CloseClick;
    Subscription m_ConsentClick;
};

}  // namespace engine
