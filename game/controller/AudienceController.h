#pragma once
// A spectator by the course: a small figure on the character's rig that cheers until
// something other than the ground hits it (the character, a limp body's bone, anything),
// and then collapses, once, into a ragdoll pushed off its feet along the course (the world's
// z, whichever way the figure faces, with a little lift). The character itself goes limp on
// touching a spectator ("Audience"), which is the player controller's business.
//
// A standing figure is light: its own box, its animator and the bones that carry its meshes
// (the meshes sit on the bones, not on objects of their own), nothing in the physics but the
// box. The meshes are the animator's look, put on the bones with the first picture made of
// the figure: a headless run never builds them. Every level builds and takes down a whole crowd that is seldom hit, so the ragdoll
// (the figure's skin with its bodies, capsules and joints) is made only at the collapse: the
// ragdoll template is instantiated under the figure, takes the standing bones' pose, and the
// standing bones go. A figure without a ragdoll template collapses with the bodies of its own
// bones, which it keeps out of the physics until then.
//
// A figure cheers only while the character is near (its animator is off when the character is
// further than CHEER_DISTANCE along the course), and its animator poses the bones only when
// something reads them (the picture, the collapse): a headless run never draws them. The
// figures of a scene are watched together (AudienceCrowd), once a frame: while no figure's
// cheer is due to change, the frame costs them one comparison.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class RigidBody;
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace Kestrova::Controller {

class AudienceController : public engine::Component {
public:
    engine::Ref<engine::RigidBody> CharacterChestRigidBody;
    bool isAlive = true;
    engine::Ref<engine::Animator> playerAnimator;
    // The figure as a ragdoll, its bodies, colliders and joints authored off; made at the
    // collapse. CharacterChestRigidBody is then the body of its RAGDOLL_CHEST bone.
    std::shared_ptr<const engine::ObjectTemplate> ragdoll;

    static constexpr const char* RAGDOLL_CHEST = "Hips/Spine";

    static constexpr float COLLAPSE_FORCE_Y = 10.0f;
    static constexpr float COLLAPSE_FORCE_Z = 20000.0f;
    static constexpr float CHEER_DISTANCE = 16.0f;

    static void Describe(engine::Fields<AudienceController>& f);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Collapse();

private:
    friend class AudienceCrowd;
    // Cheers while the character at characterZ is near the figure standing at figureZ along
    // the course.
    void FollowCharacter(float characterZ, float figureZ);
    // Bodies, bone colliders and joints of the figure in or out of the physics.
    void SetBonesInPhysics(bool inPhysics);
    // The ragdoll in the standing figure's pose, in place of the standing bones.
    void MakeRagdoll();

    engine::Ref<engine::SceneObject> m_Character;
};

// Watches the character for the standing figures of the active scene, in the frame's update
// pass where the first of them stands (each used to look for itself). Figures stand still:
// where each stands along the course is taken as it joins, and with it the stretch of the
// course over which the character is near it. Whether a figure cheers then changes only where
// the character crosses the end of such a stretch, so a frame costs one comparison while the
// character stays between two such ends; the figures are looked at again when it crosses one,
// when one joins, or when one is switched on or off.
class AudienceCrowd : public engine::Component {
public:
    // The crowd of the active scene, made on the figure's object when there is none yet.
    static AudienceCrowd& Of(AudienceController& figure);
    // The crowd of the active scene if there is one.
    static AudienceCrowd* Existing();
    void Join(AudienceController& figure);
    // Something about a figure changed: look at every figure in the next frame.
    void Stir() { m_Settled = false; }
    void Update() override;

private:
    struct Watched {
        engine::Ref<AudienceController> figure;
        float z = 0.0f;  // where it stands along the course
        // The first and the last character z at which it is near (within CHEER_DISTANCE).
        float nearFrom = 0.0f;
        float nearTo = 0.0f;
    };
    void FollowAll(float characterZ);

    std::vector<Watched> m_Figures;
    engine::Ref<engine::SceneObject> m_Character;
    // No figure's cheer changes while the character's z stays in [m_SameFrom, m_SameTo).
    bool m_Settled = false;
    float m_SameFrom = 0.0f;
    float m_SameTo = 0.0f;
};

}  // namespace Kestrova::Controller
