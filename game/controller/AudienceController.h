#pragma once
// A spectator by the course: a small figure on the character's rig that cheers until
// something other than the ground hits it (the character, a limp body's bone, anything),
// and then collapses, once, into a ragdoll pushed off its feet along the course (the world's
// z, whichever way the figure faces, with a little lift). The character itself goes limp on
// touching a spectator ("Audience"), which is the player controller's business.
//
// A standing figure keeps its bones out of the physics (bodies, capsules and joints
// disabled): a crowd of kinematic ragdolls would cost the physics more than the rest of the
// course. The collapse brings them in, then hands them to the physics as a ragdoll. For the
// same reason a figure cheers only while the character is near (its animator is off when the
// character is further than CHEER_DISTANCE along the course), and its animator poses the bones
// only when something reads them (the picture, the collapse): a headless run never draws them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class Animator;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace Kestrova::Controller {

class AudienceController : public engine::Component {
public:
    engine::Ref<engine::RigidBody> CharacterChestRigidBody;
    bool isAlive = true;
    engine::Ref<engine::Animator> playerAnimator;

    static constexpr float COLLAPSE_FORCE_Y = 10.0f;
    static constexpr float COLLAPSE_FORCE_Z = 20000.0f;
    static constexpr float CHEER_DISTANCE = 16.0f;

    static void Describe(engine::Fields<AudienceController>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Collapse();

private:
    // Bodies, bone colliders and joints of the figure in or out of the physics.
    void SetBonesInPhysics(bool inPhysics);

    engine::Ref<engine::SceneObject> m_Character;
};

}  // namespace Kestrova::Controller
