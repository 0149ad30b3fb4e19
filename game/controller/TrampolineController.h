#pragma once
// A trampoline's own answer to the character: on every contact a ring spreads from the bed
// and fades, and the bed springs. A trampoline authored as movable slides left and right
// across the course until the character first touches it, and stays where it is from then
// on. Whether the contact bounces or breaks the character's neck is the player
// controller's business; the trampoline plays the same effect either way.
//
// A movable trampoline carries a kinematic body, so while it slides the physics moves its
// bed with it and a landing reads the bed that was hit.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

namespace Kestrova::Controller {

class TrampolineController : public engine::Component {
public:
    // Inactive until the first contact; carries a sprite (or a mesh) whose colour fades.
    engine::Ref<engine::SceneObject> CircleEffect;
    engine::Ref<engine::SceneObject> TrampolineFloor;
    bool HorizontalMovable = false;
    bool isMovingToLeft = false;

    static constexpr float SLIDE_STEP = 0.05f;
    static constexpr float SLIDE_LEFT_BOUND = -3.6f;
    static constexpr float SLIDE_RIGHT_BOUND = 3.6f;
    static constexpr float RING_START_SCALE = 0.5f;
    static constexpr float RING_END_SCALE = 5.0f;
    static constexpr float RING_GROW_SECONDS = 2.0f;
    static constexpr float RING_FADE_SECONDS = 1.0f;
    static constexpr float BED_PUNCH = 0.12f;
    static constexpr float BED_PUNCH_SECONDS = 1.2f;
    static constexpr int BED_PUNCH_VIBRATO = 10;
    static constexpr float BED_PUNCH_ELASTICITY = 1.0f;

    static void Describe(engine::Fields<TrampolineController>& f);

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // One frame of the slide: 0.05 towards the current side, turning at the bounds.
    void Slide();
    // The ring and the bed punch; stops the slide for good.
    void OnPlayerContact();

private:
    void PlayRing();
    void PunchBed();
};

}  // namespace Kestrova::Controller
