/*
 * Puts up a full-canvas card for an interstitial, a rewarded video or the privacy choice, and
 * reports the outcome through a callback. Each Show method stores the kind and its callback, then
 * has BuildCard make the common parts and suspend the world. Both the close button and the
 * rewarded countdown in OnInput end in Close, which takes the card down, resumes the world and
 * uses the stored kind to pick the callback. The privacy card differs: it reports at each press of
 * its toggle, not on closing.
 */
#include "engine/ui/AdOverlay.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

// Creates a child laid out by anchors. With equal anchors size is the actual size; with anchors
// {0, 0} and {1, 1} it is added to the parent's size, so {0, 0} fills the parent.
SceneObject* Panel(World& world, const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                   Vec2 size)
{
    SceneObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return o;
}

Text* Label(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const std::string& text,
            int fontSize)
{
    SceneObject* o = Panel(world, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = ETextAnchor::MIDDLE_CENTER;
    t->bestFit = true;
    // Integer division sets the lower limit: a 260 countdown may shrink to 86, an 80 title to 26.
    t->bestFitMinSize = fontSize / 3;
    t->bestFitMaxSize = fontSize;
    // The text takes no pointer hits, so a press on a button's label lands on the image behind it.
    t->raycastTarget = false;
    return t;
}

std::string Seconds(float left)
{
    // Rounds up, so 4.2 seconds left reads "5" and "0" appears only when nothing is left. Negative
    // time also gives "0".
    return std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f))));
}

}  // namespace

AdOverlay::~AdOverlay()
{
    // Both click handlers capture this, so their subscriptions are let go before the overlay's
    // memory is.
    m_CloseClick = {};
    m_ConsentClick = {};
}

// Makes the parts common to all three kinds. Callers add their own content afterwards through
// m_Card, which is why it is set here.
void AdOverlay::BuildCard(const std::string& title, bool countdown)
{
    // One card at a time: a card still up is replaced.
    if (SceneObject* old = m_Card.Get()) m_World.Destroy(old);
    SceneObject* card = m_World.CreateObject(CARD_NAME);
    m_World.DontDestroyOnLoad(card);
    auto* canvas = card->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    SceneObject* back = Panel(m_World, "Back", card, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->AddComponent<Image>()->color = {0.06f, 0.08f, 0.13f, 0.96f};
    Label(m_World, "Title", card, {0, 420}, {900, 160}, title, 80);
    // Null on a card without a countdown, so users of m_Countdown test it first.
    m_Countdown = countdown ? Label(m_World, "Countdown", card, {0, 0}, {600, 400}, "", 260) : nullptr;

    // Anchored to the top right corner. The pivot is the centre, so 110 units in with a half size
    // of 75 leaves a 35 unit margin to both edges.
    SceneObject* close = Panel(m_World, CLOSE_NAME, card, {1, 1}, {1, 1}, {-110, -110}, {150, 150});
    close->AddComponent<Image>()->color = {1, 1, 1, 0.22f};
    auto* button = close->AddComponent<Button>();
    Label(m_World, "X", close, {0, 0}, {150, 150}, "X", 90);
    m_CloseClick = button->onClick.Subscribe([this] { Close(false); });
    m_Card = card;
    m_World.SetSuspended(true);
}

void AdOverlay::ShowInterstitial(std::function<void()> onClosed)
{
    m_Kind = EKind::INTERSTITIAL;
    m_OnClosed = std::move(onClosed);
    BuildCard("AD", false);
}

void AdOverlay::ShowRewarded(std::string_view placement, float seconds, std::function<void(bool completed)> onDone)
{
    m_Kind = EKind::REWARDED;
    m_OnDone = std::move(onDone);
    m_Left = seconds;
    (void)placement;
    BuildCard("VIDEO", true);
    // BuildCard leaves the countdown empty; filling it here shows the full time before the first
    // OnInput.
    if (Text* t = m_Countdown.Get()) t->text = Seconds(m_Left);
}

void AdOverlay::ShowPrivacy(bool analyticsConsent, std::function<void(bool analyticsConsent)> onChange)
{
    m_Kind = EKind::PRIVACY;
    m_Consent = analyticsConsent;
    m_OnConsent = std::move(onChange);
    BuildCard("PRIVACY", false);
    SceneObject* card = m_Card.Get();
    Label(m_World, "Explain", card, {0, 200}, {900, 200}, "Share anonymous play statistics (levels started and finished)?", 48);
    SceneObject* toggle = Panel(m_World, "AnalyticsToggle", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {700, 170});
    toggle->AddComponent<Image>();
    auto* button = toggle->AddComponent<Button>();
    m_ConsentLabel = Label(m_World, "Label", toggle, {0, 0}, {660, 150}, "", 60);
    // The state flips first, so the label and the callback both see the new choice.
    m_ConsentClick = button->onClick.Subscribe([this] {
        m_Consent = !m_Consent;
        ShowConsent();
        if (m_OnConsent) m_OnConsent(m_Consent);
    });
    ShowConsent();
}

void AdOverlay::ShowConsent()
{
    Text* label = m_ConsentLabel.Get();
    if (!label) return;
    label->text = m_Consent ? "Analytics: ON" : "Analytics: OFF";
    // The label is a child of the toggle, so its parent's image is the toggle's background.
    if (auto* image = label->GetSceneObject().Parent()->GetComponent<Image>())
        image->color = m_Consent ? Color{0.30f, 0.76f, 0.42f, 1} : Color{0.54f, 0.56f, 0.60f, 1};
}

void AdOverlay::OnInput()
{
    if (m_Kind != EKind::REWARDED || !m_Card) return;
    // Unscaled time, so the game's time scale has no effect on the countdown.
    m_Left -= Time::UnscaledDeltaTime();
    if (Text* t = m_Countdown.Get()) t->text = Seconds(m_Left);
    // Sixty steps of 1/60 s must reach zero.
    if (m_Left <= 1e-4f) Close(true);
}

void AdOverlay::Close(bool completed)
{
    // The kind is taken out and reset first, so a repeated Close finds NONE and calls nobody back.
    const EKind kind = std::exchange(m_Kind, EKind::NONE);
    if (SceneObject* card = m_Card.Get()) m_World.Destroy(card);
    m_Card = nullptr;
    m_Left = 0.0f;
    m_World.SetSuspended(false);
    // The card is gone before the game hears back, so its answer may show the next one.
    if (kind == EKind::REWARDED) {
        // The callback is moved out before it runs. If it calls ShowRewarded again, the new
        // callback it stores is not wiped afterwards.
        if (auto done = std::exchange(m_OnDone, nullptr)) done(completed);
    } else if (kind == EKind::INTERSTITIAL) {
        if (auto closed = std::exchange(m_OnClosed, nullptr)) closed();
    } else if (kind == EKind::PRIVACY) {
        m_OnConsent = nullptr;
    }
}

}  // namespace engine
