#pragma once
// One entry of the objectives bar: a badge with the number of flips to reach, and a check
// mark that pops in the moment the objective is reached.

#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"
#include "model/FlipObjectiveData.h"

#include <memory>

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

class FlipObjective : public engine::Component {
public:
    static constexpr float CHECK_PUNCH_AMOUNT = 0.5f;
    static constexpr float CHECK_PUNCH_SECONDS = 0.4f;

    engine::Ref<engine::Text> m_ObjectiveCountTxt;
    engine::Ref<engine::Image> m_ObjectiveSprite;
    // Hidden in the template.
    engine::Ref<engine::SceneObject> m_CheckMark;

    static void Describe(engine::Fields<FlipObjective>& f);

    void OnDestroy() override;

    // Shows the objective with its badge and listens for it being reached.
    void Initialize(std::shared_ptr<FlipObjectiveData> flipObjectiveData, std::shared_ptr<const engine::Sprite> sprite);
    void ActivateCheckMark();

    const FlipObjectiveData* ObjectiveData() const { return m_ObjectiveData.get(); }

private:
    std::shared_ptr<FlipObjectiveData> m_ObjectiveData;
    engine::Subscription m_ValidationSubscription;
};
