#pragma once
// The objectives bar of the in-play overlay: one badge per flip-count objective of the
// stage, the hardest one gold, then silver, then bronze, any easier ones plain. It shows
// only in the cohorts that play for flip objectives, and fades out when the level ends.
// Every new set of objectives replaces the entries on screen.

#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"
#include "model/FlipObjectiveData.h"

#include <memory>
#include <vector>

namespace engine {
class CanvasGroup;
class SceneObject;
}  // namespace engine

class FlipObjective;

class FlipObjectiveView : public engine::Component {
public:
    static constexpr const char* ENTRY_TAG = "FlipObjective";
    static constexpr float END_FADE_SECONDS = 0.5f;

    enum class EBadge { BASE, BRONZE, SILVER, GOLD };

    // Carries a FlipObjective on its root; its objects are tagged "FlipObjective".
    std::shared_ptr<const engine::ObjectTemplate> m_FlipObjectivePrefab;
    engine::Ref<engine::SceneObject> m_FlipObjectiveParent;
    std::shared_ptr<const engine::Sprite> m_GoldenSprite;
    std::shared_ptr<const engine::Sprite> m_SilverSprite;
    std::shared_ptr<const engine::Sprite> m_BronzeSprite;
    std::shared_ptr<const engine::Sprite> m_BaseSprite;

    static void Describe(engine::Fields<FlipObjectiveView>& f);

    void Awake() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<FlipObjective>>& FlipObjectives() const { return m_FlipObjectives; }

    // The badge of entry `index` of `count`: gold for the last, silver and bronze before it.
    static EBadge BadgeFor(size_t index, size_t count);
    std::shared_ptr<const engine::Sprite> SpriteFor(EBadge badge) const;

private:
    void OnFlipObjectivesInitialized(const FlipObjectiveList& objectives);
    void OnLevelStart();
    void OnLevelEnd();

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    std::vector<engine::Ref<FlipObjective>> m_FlipObjectives;
    engine::Subscription m_LevelStartSubscription;
    engine::Subscription m_FailedSubscription;
    engine::Subscription m_CompleteSubscription;
    engine::Subscription m_ObjectivesSubscription;
};
