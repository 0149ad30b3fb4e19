/*
 * Rebuilds a row of objective badges whenever the objectives manager announces a set, and ties the
 * bar's visibility to the level. Old entries are cleared first, then each objective gets an
 * instance of the template, a sprite chosen by its place in the list, and a column in the row.
 * Level start switches the object on or off by cohort, and level end only fades its canvas group.
 */
#include "views/FlipObjectiveView.h"
#include "engine/core/ReflectJson.h"

#include "controller/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "manager/AbTestManager.h"
#include "manager/ObjectivesManager.h"
#include "views/FlipObjective.h"
#include "views/HudSupport.h"

#include <algorithm>

using Kestrova::Controller::PlayerController;

void FlipObjectiveView::Describe(engine::Fields<FlipObjectiveView>& f)
{
    f.Field("m_FlipObjectivePrefab", &FlipObjectiveView::m_FlipObjectivePrefab)
        .Field("m_FlipObjectiveParent", &FlipObjectiveView::m_FlipObjectiveParent)
        .Field("m_GoldenSprite", &FlipObjectiveView::m_GoldenSprite)
        .Field("m_SilverSprite", &FlipObjectiveView::m_SilverSprite)
        .Field("m_BronzeSprite", &FlipObjectiveView::m_BronzeSprite)
        .Field("m_BaseSprite", &FlipObjectiveView::m_BaseSprite);
}

void FlipObjectiveView::Awake()
{
    m_CanvasGroup = GetSceneObject().GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup)
        engine::EngineErrorF("{}: the objectives bar has no canvas group to fade", GetSceneObject().Name());
    // Subscribed whatever the cohort, because the cohort flags are not read until the level
    // starts.
    m_LevelStartSubscription = PlayerController::EventOnLevelStart.Subscribe([this] { OnLevelStart(); });
    m_FailedSubscription = PlayerController::EventOnLevelFailed.Subscribe([this] { OnLevelEnd(); });
    m_CompleteSubscription = PlayerController::EventOnLevelComplete.Subscribe([this] { OnLevelEnd(); });
    m_ObjectivesSubscription = Kestrova::Manager::ObjectivesManager::EventOnFlipObjectivesInitialized.Subscribe(
        [this](const FlipObjectiveList& objectives) { OnFlipObjectivesInitialized(objectives); });
}

void FlipObjectiveView::OnDestroy()
{
    m_LevelStartSubscription.Dispose();
    m_FailedSubscription.Dispose();
    m_CompleteSubscription.Dispose();
    m_ObjectivesSubscription.Dispose();
}

FlipObjectiveView::EBadge FlipObjectiveView::BadgeFor(size_t index, size_t count)
{
    // Badges go by position alone and values are not compared, so the list must come easiest first
    // for gold to mark the hardest. Of 5 entries, indices 0 and 1 are plain, 2 is bronze, 3 silver
    // and 4 gold; a single entry is gold. Adding to the index instead of subtracting from count
    // keeps the unsigned values from wrapping when count is below 3.
    if (index + 1 == count) return EBadge::GOLD;
    if (index + 2 == count) return EBadge::SILVER;
    if (index + 3 == count) return EBadge::BRONZE;
    return EBadge::BASE;
}

std::shared_ptr<const engine::Sprite> FlipObjectiveView::SpriteFor(EBadge badge) const
{
    switch (badge) {
    case EBadge::GOLD: return m_GoldenSprite;
    case EBadge::SILVER: return m_SilverSprite;
    case EBadge::BRONZE: return m_BronzeSprite;
    case EBadge::BASE: break;
    }
    // Reached for BASE, and for any value outside the enum.
    return m_BaseSprite;
}

void FlipObjectiveView::OnFlipObjectivesInitialized(const FlipObjectiveList& objectives)
{
    engine::World& world = engine::World::Current();
    // The search goes by tag across the world, not by parent, so other objects carrying this tag
    // would be destroyed too.
    for (engine::SceneObject* old : world.FindAllWithTag(ENTRY_TAG)) world.Destroy(old);
    // The entries just destroyed were this bar's own; forget them rather than keep dead
    // references around.
    std::erase_if(m_FlipObjectives, [](const engine::Ref<FlipObjective>& entry) {
        return !entry || entry->GetSceneObject().IsDestroying();
    });

    // Checked after the clean-up, so the old badges are gone even when new ones cannot be made.
    if (!m_FlipObjectivePrefab || !m_FlipObjectiveParent) {
        engine::EngineErrorF("{}: the objectives bar needs m_FlipObjectivePrefab and m_FlipObjectiveParent",
                             GetSceneObject().Name());
        return;
    }
    std::vector<engine::SceneObject*> row;
    for (size_t i = 0; i < objectives.size(); ++i) {
        engine::SceneObject* entry = world.Instantiate(m_FlipObjectivePrefab, m_FlipObjectiveParent.Get());
        auto* objective = entry ? entry->GetComponent<FlipObjective>() : nullptr;
        if (!objective) {
            engine::EngineErrorF("{}: the objective-entry template carries no FlipObjective", GetSceneObject().Name());
            // Removes the unusable instance and stops. Entries made before it stay listed, but are
            // not spread into columns.
            if (entry) world.Destroy(entry);
            return;
        }
        objective->Initialize(objectives[i], SpriteFor(BadgeFor(i, objectives.size())));
        m_FlipObjectives.emplace_back(objective);
        row.push_back(entry);
    }
    HudSupport::SpreadInRow(row);
}

void FlipObjectiveView::OnLevelStart()
{
    using Kestrova::Manager::AbTestManager;
    // Either flag is enough to show the bar. The call also switches it off when neither is set, so
    // its state before the level does not matter.
    GetSceneObject().SetActive(AbTestManager::isSetNumberOfFlipsAsAGoal_AB ||
                               AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB);
}

void FlipObjectiveView::OnLevelEnd()
{
    // The object stays active here; only its alpha goes to 0.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) HudSupport::Fade(*group, 0.0f, END_FADE_SECONDS);
}
