/*
 * Creates a stage's flip objectives and ticks them off, driven by two static events. The stage
 * event sizes the objectives from the path and the level counter, then announces the list; each
 * flip-count event marks the matching entries and raises their own validation event. The getters
 * read the same list. A flip count that arrives before the stage event finds the list empty and
 * marks nothing.
 */
#include "manager/ObjectivesManager.h"

#include "controller/Level.h"
#include "controller/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "manager/EnvironmentManager.h"
#include "manager/PlayerDataManager.h"

#include <algorithm>
#include <memory>

namespace Kestrova::Manager {

void ObjectivesManager::Awake()
{
    Singleton::Awake();
    // An object already being destroyed must not subscribe, or its handlers would run beside those
    // of the surviving manager.
    if (GetSceneObject().IsDestroying()) return;
    m_FlipCountSubscription = Controller::PlayerController::EventOnFlipCountUpdated.Subscribe(
        [this](int flipCount) { OnFlipCountUpdated(flipCount); });
    m_StageSubscription = EnvironmentManager::EventOnStageInitialisation.Subscribe([this] { OnStageInitialization(); });
}

void ObjectivesManager::OnDestroy()
{
    // Both handlers capture this, and the static events outlive the manager, so a subscription
    // left open would call into a destroyed object.
    m_FlipCountSubscription.Dispose();
    m_StageSubscription.Dispose();
}

std::vector<int> ObjectivesManager::ObjectiveValuesFor(int levelCount, int pathPoints)
{
    // The first level teaches the flip: one flip is enough.
    if (levelCount == 1) return {1};
    // A path of 6 points has 5 jumps, so most is 10 and the objectives are 5 and 10. The floor of
    // 2 keeps a path of 0 or 1 points at 1 and 2 instead of zero or negative values.
    const int most = std::max(2 * pathPoints - 2, 2);
    return {most / 2, most};
}

void ObjectivesManager::OnStageInitialization()
{
    int pathPoints = 0;
    auto* environment = EnvironmentManager::Instance();
    if (const ::Level* stage = environment ? environment->CurrentStage() : nullptr)
        pathPoints = static_cast<int>(stage->m_TrampolinePath.size());
    else
        engine::EngineError("ObjectivesManager: the stage event came without a current stage; setting the shortest objectives");

    int levelCount = 1;
    if (auto* profile = PlayerDataManager::Instance(); profile && profile->Player())
        levelCount = profile->Player()->LevelCount();
    else
        engine::EngineError("ObjectivesManager: no player profile; setting the first level's objective");

    for (int value : ObjectiveValuesFor(levelCount, pathPoints))
        m_FlipObjectiveDatas.push_back(std::make_shared<FlipObjectiveData>(value, false));
    // Raised after the loop so that listeners receive the complete list.
    EventOnFlipObjectivesInitialized.Raise(m_FlipObjectiveDatas);
}

// The counter rises one flip at a time, so an exact match meets every value up to the
// highest count once.
void ObjectivesManager::OnFlipCountUpdated(int flipCount)
{
    for (auto& objective : m_FlipObjectiveDatas) {
        if (objective->value != flipCount || objective->completed) continue;
        // Set before the event, so a listener that asks for the completed count finds this
        // objective included.
        objective->completed = true;
        objective->EventOnValidation.Raise();
    }
}

int ObjectivesManager::GetObjectiveValueByIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_FlipObjectiveDatas.size())) return 0;
    return m_FlipObjectiveDatas[static_cast<size_t>(index)]->value;
}

int ObjectivesManager::GetCompletedObjectiveCount() const
{
    return static_cast<int>(std::count_if(m_FlipObjectiveDatas.begin(), m_FlipObjectiveDatas.end(),
                                          [](const auto& o) { return o->completed; }));
}

}  // namespace Kestrova::Manager
