#pragma once
// A full-screen layer of the HUD that belongs to one game state: the menu overlay is up
// while the game waits in MAINMENU, the in-play overlay while it is INGAME. Each concrete
// view is a singleton (MainMenuView::Instance()) and listens to the game state itself; it
// fades its canvas group linearly in game time, so the slow motion of a failure slows the
// fade too, and while a fade runs the layer neither takes touches nor hides them from what
// lies under it.
//
// Showing always starts the fade-in from nothing, even when the view is already up: a view
// that is told to show again visibly pops back in. Hiding a hidden view does nothing.
//
// Unlike the managers, views do not run the singleton's duplicate check: two scene loads in
// a row never hold two of them, and a view's object must not be removed from under its
// canvas.

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "manager/EGameState.h"
#include "manager/GameManager.h"
#include "util/Singleton.h"

#include <string>
#include <string_view>

template <typename T>
class ViewBase : public Kestrova::Util::Singleton<T> {
public:
    using EGameState = Kestrova::Manager::EGameState;

    EGameState m_ShowState = EGameState::MAINMENU;
    float m_FadeInDuration = 0.2f;
    float m_FadeOutDuration = 0.2f;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;

    static void Describe(engine::Fields<ViewBase>& f)
    {
        f.Field("m_ShowState", &ViewBase::m_ShowState)
            .Field("m_FadeInDuration", &ViewBase::m_FadeInDuration)
            .Field("m_FadeOutDuration", &ViewBase::m_FadeOutDuration)
            .Field("m_CanvasGroup", &ViewBase::m_CanvasGroup);
    }

    void Awake() override
    {
        m_GameStateSubscription = Kestrova::Manager::GameManager::EventOnGameStatedChanged.Subscribe(
            [this](EGameState state) { OnGameStateChanged(state); });
        if (!m_CanvasGroup) {
            m_CanvasGroup = this->GetSceneObject().template GetComponent<engine::CanvasGroup>();
            if (m_CanvasGroup)
                engine::EngineErrorF("{}: m_CanvasGroup is not set; the view fades the group on its own object",
                                     this->GetSceneObject().Name());
            else
                engine::EngineErrorF("{}: the view has no canvas group to fade (set m_CanvasGroup)",
                                     this->GetSceneObject().Name());
        }
        m_Visible = false;
        m_InTransition = false;
        if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
            group->alpha = 0.0f;
            group->interactable = false;
            group->blocksRaycasts = false;
        }
    }

    void Update() override
    {
        if (!m_InTransition) return;
        engine::CanvasGroup* group = m_CanvasGroup.Get();
        const double elapsed = engine::Time::TimeSinceStart() - m_TransitionStartTime;
        const double t = m_TransitionDuration > 0.0f ? elapsed / m_TransitionDuration : 1.0;
        if (t < 1.0) {
            if (group) group->alpha = static_cast<float>(m_Visible ? t : 1.0 - t);
            return;
        }
        m_InTransition = false;
        if (group) {
            group->alpha = m_Visible ? 1.0f : 0.0f;
            group->interactable = m_Visible;
            group->blocksRaycasts = m_Visible;
        }
    }

    void OnDestroy() override { m_GameStateSubscription.Dispose(); }

    // The caller tag is for reading call sites only; it changes nothing.
    void Show(std::string_view caller = {})
    {
        (void)caller;
        StartTransition(true);
        OnShown();
    }

    void Hide()
    {
        if (m_Visible) StartTransition(false);
    }

    bool IsVisible() const { return m_Visible; }
    bool InTransition() const { return m_InTransition; }

protected:
    // What a concrete view does on top of fading in.
    virtual void OnShown() {}

private:
    void OnGameStateChanged(EGameState state)
    {
        if (state == m_ShowState) Show();
        else Hide();
    }

    void StartTransition(bool toVisible)
    {
        m_Visible = toVisible;
        m_TransitionStartTime = engine::Time::TimeSinceStart();
        m_TransitionDuration = toVisible ? m_FadeInDuration : m_FadeOutDuration;
        m_InTransition = true;
        if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
            group->interactable = false;
            group->blocksRaycasts = false;
        }
    }

    bool m_Visible = false;
    double m_TransitionStartTime = 0.0;
    float m_TransitionDuration = 0.0f;
    bool m_InTransition = false;
    engine::Subscription m_GameStateSubscription;
};
