/*
 * Connects the player's flip count to the counter found among this object's children, on top of
 * the show and hide handling of ViewBase. Awake and OnDestroy override the base versions and
 * therefore call them explicitly.
 */
#include "views/InGameView.h"
#include "engine/core/ReflectJson.h"

#include "controller/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "views/FlipCountView.h"

void InGameView::Describe(engine::Fields<InGameView>& f) { f.Base<ViewBase<InGameView>>(); }

void InGameView::Awake()
{
    ViewBase::Awake();
    m_FlipCountView = GetSceneObject().GetComponentInChildren<FlipCountView>();
    // A missing counter is reported once here; later count updates are then silently ignored by
    // the null check in OnFlipCountUpdated.
    if (!m_FlipCountView) engine::EngineErrorF("{}: the in-game view holds no flip counter", GetSceneObject().Name());
    m_FlipCountSubscription = Kestrova::Controller::PlayerController::EventOnFlipCountUpdated.Subscribe(
        [this](int count) { OnFlipCountUpdated(count); });
}

void InGameView::OnDestroy()
{
    ViewBase::OnDestroy();
    m_FlipCountSubscription.Dispose();
}

void InGameView::OnShown() { engine::Platform::Publisher().HideCrossPromo(); }

void InGameView::OnFlipCountUpdated(int flipCount)
{
    if (FlipCountView* counter = m_FlipCountView.Get()) counter->UpdateFlipCountText(flipCount);
}
