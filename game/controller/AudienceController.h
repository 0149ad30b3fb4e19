#pragma once
// A spectator by the course: a small figure on the character's rig that cheers until
// something other than the ground hits it (the character, a limp body's bone, anything),
// and then collapses, once, into a ragdoll knocked backwards off its feet. The character
// itself goes limp on touching a spectator ("Audience"), which is the player controller's
// business.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class Animator;
class RigidBody;
}  // namespace engine

namespace Kestrova::Controller {

class AudienceController : public engine::Component {
public:
    engine::Ref<engine::RigidBody> CharacterChestRigidBody;
    bool isAlive = true;
    engine::Ref<engine::Animator> playerAnimator;

    static constexpr float COLLAPSE_FORCE_Y = 10.0f;
    static constexpr float COLLAPSE_FORCE_Z = 20000.0f;

    static void Describe(engine::Fields<AudienceController>& f);

    void OnCollisionEnter(const engine::Collision& collision) override;

    void Collapse();
};

}  // namespace Kestrova::Controller
