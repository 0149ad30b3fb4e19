#pragma once
// A pendulum across the course: a heavy head on a hinge that swings from −45° to 45° and
// back, one half swing every swingSpeed seconds, eased in and out like a real pendulum. It
// starts when the character comes within 80 units above it and comes to rest once the
// character has dropped 15 units below it in play. Its head carries the obstacle collider
// the player controller reacts to.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

namespace Kestrova::Controller {

class PendulumController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Hinge;
    bool isPassed = false;
    float swingSpeed = 2.4f;

    static constexpr float SWING_ANGLE = 45.0f;
    static constexpr float START_DISTANCE = 80.0f;
    static constexpr float PASSED_DISTANCE = -15.0f;

    static void Describe(engine::Fields<PendulumController>& f);

    void Start() override;
    void Update() override;

    void Passed() { isPassed = true; }
    bool IsStarted() const { return isStarted; }

private:
    engine::Task HingeSwingToLeft();
    engine::Task HingeSwingToRight();
    void SwingTo(float roll);

    bool isStarted = false;
    engine::Ref<engine::SceneObject> playerObjectTransform;
};

}  // namespace Kestrova::Controller
