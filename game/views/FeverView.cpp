/*
 * Turns the player's fever events into changes of one bar. Gauge updates set the fill and choose a
 * fade, fever start and stop change the tint, and both level endings share one slower fade-out.
 * The canvas group found in Awake carries the fades, while the fill image carries amount and
 * colour, so either can be missing without stopping the other.
 */
#include "views/FeverView.h"
#include "engine/core/ReflectJson.h"

#include "controller/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "manager/AbTestManager.h"
#include "views/HudSupport.h"

using Kestrova::Controller::PlayerController;

void FeverView::Describe(engine::Fields<FeverView>& f) { f.Field("m_FillImage", &FeverView::m_FillImage); }

void FeverView::Awake()
{
    m_CanvasGroup = GetSceneObject().GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) engine::EngineErrorF("{}: the fever bar has no canvas group to fade", GetSceneObject().Name());
    m_UpdatedSubscription = PlayerController::EventOnFeverUpdated.Subscribe([this](float v) { OnFeverUpdated(v); });
    m_StartSubscription = PlayerController::EventOnFeverStart.Subscribe([this] { OnFeverStart(); });
    m_StopSubscription = PlayerController::EventOnFeverStop.Subscribe([this] { OnFeverStop(); });
    m_FailedSubscription = PlayerController::EventOnLevelFailed.Subscribe([this] { OnLevelEnd(); });
    m_CompleteSubscription = PlayerController::EventOnLevelComplete.Subscribe([this] { OnLevelEnd(); });
}

void FeverView::Start()
{
    // Both conditions must hold to hide the bar: on level 1 with the flag set it stays, and from
    // level 2 on it stays whatever the flag. CurrentLevelCount also answers 1 when there is no
    // profile, so that case counts as the first level.
    if (HudSupport::CurrentLevelCount() == 1 &&
        !Kestrova::Manager::AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB)
        GetSceneObject().SetActive(false);
    if (m_FillImage) m_FillImage->color = NORMAL_COLOR;
}

void FeverView::OnDestroy()
{
    m_UpdatedSubscription.Dispose();
    m_StartSubscription.Dispose();
    m_StopSubscription.Dispose();
    m_FailedSubscription.Dispose();
    m_CompleteSubscription.Dispose();
}

FeverView::Fade FeverView::FadeFor(float gauge)
{
    // The threshold itself counts as filled: 0.05 gives alpha 1 over 0.1 s, while 0.04 gives alpha
    // 0 over 0.05 s.
    return gauge >= FADE_THRESHOLD ? Fade{1.0f, FADE_IN_SECONDS} : Fade{0.0f, FADE_OUT_SECONDS};
}

void FeverView::OnFeverUpdated(float value)
{
    if (m_FillImage) m_FillImage->fillAmount = value;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        const Fade fade = FadeFor(value);
        HudSupport::Fade(*group, fade.alpha, fade.seconds);
    }
}

void FeverView::OnFeverStart()
{
    if (m_FillImage) m_FillImage->color = FEVER_COLOR;
    // The z amount is 0 so that the jolt stays in the plane of the screen.
    HudSupport::Punch(GetTransform(), engine::Vec3(PUNCH_AMOUNT, PUNCH_AMOUNT, 0.0f), PUNCH_SECONDS, 10, 1.0f);
}

void FeverView::OnFeverStop()
{
    if (m_FillImage) m_FillImage->color = NORMAL_COLOR;
}

void FeverView::OnLevelEnd()
{
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) HudSupport::Fade(*group, 0.0f, END_FADE_SECONDS);
}
