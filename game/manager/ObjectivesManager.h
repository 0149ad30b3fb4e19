#pragma once
// The flip-count objectives of the stage being played. When the stage is built the manager
// sets one objective (1 flip) on the first level and two on every later one, half and all
// of twice the path's jumps; while the character flips it ticks each objective off as the
// flip counter passes it, and at the end it tells the reward and the result screen how many
// were reached. The list belongs to one visit of the main scene: objectives are appended,
// never cleared, and the next visit brings a new manager with an empty list.

#include "engine/core/Event.h"
#include "model/FlipObjectiveData.h"
#include "util/Singleton.h"

#include <vector>

namespace Kestrova::Manager {

class ObjectivesManager : public Util::Singleton<ObjectivesManager> {
public:
    // Raised once the stage's objectives exist; the in-game objective view draws them.
    inline static engine::StaticEvent<const FlipObjectiveList&> EventOnFlipObjectivesInitialized;

    FlipObjectiveList m_FlipObjectiveDatas;

    void Awake() override;
    void OnDestroy() override;

    void OnStageInitialization();
    void OnFlipCountUpdated(int flipCount);

    // The value of the objective at index, 0 past the end of the list.
    int GetObjectiveValueByIndex(int index) const;
    int GetCompletedObjectiveCount() const;

    // The values a stage sets on level levelCount with pathPoints points on its path (the
    // goal included), in ascending order.
    static std::vector<int> ObjectiveValuesFor(int levelCount, int pathPoints);

private:
    engine::Subscription m_FlipCountSubscription;
    engine::Subscription m_StageSubscription;
};

}  // namespace Kestrova::Manager
