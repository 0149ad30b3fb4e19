#pragma once
// A circular saw by the course: its blade turns 2° a rendered frame for the whole stage,
// and it notes once the character has dropped 15 units below it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

namespace Kestrova::Controller {

class ChainSawController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> chainsaw;
    bool isPassed = false;

    static constexpr float SPIN_DEGREES_PER_FRAME = -2.0f;
    static constexpr float PASSED_DISTANCE = -15.0f;

    static void Describe(engine::Fields<ChainSawController>& f);

    void Start() override;
    void Update() override;

    void Passed() { isPassed = true; }

private:
    engine::Ref<engine::SceneObject> playerObjectTransform;
};

}  // namespace Kestrova::Controller
