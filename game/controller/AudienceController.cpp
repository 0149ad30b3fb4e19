#include "controller/AudienceController.h"
#include "controller/CourseCharacter.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/ObjectTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/core/GlobalState.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestrova::Controller {

void AudienceController::Describe(engine::Fields<AudienceController>& f)
{
    f.Field("CharacterChestRigidBody", &AudienceController::CharacterChestRigidBody)
        .Field("playerAnimator", &AudienceController::playerAnimator)
        .Field("ragdoll", &AudienceController::ragdoll);
}

void AudienceController::Awake()
{
    if (!ragdoll) SetBonesInPhysics(false);
}

namespace {
// Calls fn on every T of the figure's active objects, the way GetComponentsInChildren finds
// them, without building a list per object.
template <typename T, typename Fn>
void ForEachInFigure(engine::SceneObject& o, Fn&& fn)
{
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) fn(*t);
    for (size_t i = 0; i < o.ChildCount(); ++i) ForEachInFigure<T>(*o.Child(i), fn);
}

// Puts the same-named child of into in bone's local pose, and so on down bone's children.
void CopyPose(const engine::SceneObject& bone, engine::SceneObject& into)
{
    engine::SceneObject* same = nullptr;
    for (size_t j = 0; j < into.ChildCount() && !same; ++j)
        if (into.Child(j)->Name() == bone.Name()) same = into.Child(j);
    if (!same) return;
    const engine::Transform& t = bone.GetTransform();
    engine::Transform& pose = same->GetTransform();
    pose.SetLocalPosition(t.LocalPosition());
    pose.SetLocalRotation(t.LocalRotation());
    pose.SetLocalScale(t.LocalScale());
    for (size_t i = 0; i < bone.ChildCount(); ++i) CopyPose(*bone.Child(i), *same);
}
}  // namespace

void AudienceController::Start()
{
    m_Character = FindCourseCharacter();
    AudienceCrowd::Of(*this).Join(*this);
}

void AudienceController::FollowCharacter(float characterZ, float figureZ)
{
    engine::Animator* animator = playerAnimator.Get();
    // A figure its update pass would skip is left as it is.
    if (!animator || !isAlive || !m_Character || !IsActiveAndEnabled()) return;
    const bool near = std::fabs(characterZ - figureZ) <= CHEER_DISTANCE;
    if (animator->Enabled() != near) animator->SetEnabled(near);
}

namespace {
engine::Ref<AudienceCrowd> g_Crowd;
engine::GlobalReset s_CrowdReset("spectators' crowd", [] { g_Crowd.Reset(); });
}  // namespace

AudienceCrowd& AudienceCrowd::Of(AudienceController& figure)
{
    AudienceCrowd* crowd = g_Crowd.Get();
    if (!crowd || crowd->IsDestroying() || crowd->GetSceneObject().GetScene() != figure.GetSceneObject().GetScene()) {
        crowd = figure.GetSceneObject().AddComponent<AudienceCrowd>();
        g_Crowd = crowd;
    }
    return *crowd;
}

AudienceCrowd* AudienceCrowd::Existing()
{
    AudienceCrowd* crowd = g_Crowd.Get();
    return crowd && !crowd->IsDestroying() ? crowd : nullptr;
}

void AudienceController::OnEnable()
{
    if (AudienceCrowd* crowd = AudienceCrowd::Existing()) crowd->Stir();
}

void AudienceController::OnDisable()
{
    if (AudienceCrowd* crowd = AudienceCrowd::Existing()) crowd->Stir();
}

namespace {
// The first (or, with up, the last) character z at which a figure standing at z is near: the
// same comparison FollowCharacter makes, so the stretch holds exactly the z it would call near.
float NearEnd(float z, bool up)
{
    const float reach = AudienceController::CHEER_DISTANCE;
    auto near = [&](float c) { return std::fabs(c - z) <= reach; };
    const float out = up ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    float end = up ? z + reach : z - reach;
    // The difference is rounded, so the end may sit a step or two from z -+ reach.
    while (!near(end)) end = std::nextafter(end, z);
    while (near(std::nextafter(end, out))) end = std::nextafter(end, out);
    return end;
}
}  // namespace

void AudienceCrowd::Join(AudienceController& figure)
{
    const float z = figure.GetTransform().Position().z;
    m_Figures.push_back({&figure, z, NearEnd(z, false), NearEnd(z, true)});
    if (figure.m_Character) m_Character = figure.m_Character;
    m_Settled = false;
}

void AudienceCrowd::Update()
{
    engine::SceneObject* character = m_Character.Get();
    if (!character) return;
    const float z = character->GetTransform().Position().z;
    if (m_Settled && z >= m_SameFrom && z < m_SameTo) return;
    FollowAll(z);
}

void AudienceCrowd::FollowAll(float characterZ)
{
    const float inf = std::numeric_limits<float>::infinity();
    m_SameFrom = -inf;
    m_SameTo = inf;
    bool gone = false;
    for (const Watched& w : m_Figures) {
        AudienceController* figure = w.figure.Get();
        if (!figure) {
            gone = true;
            continue;
        }
        figure->FollowCharacter(characterZ, w.z);
        // Where this figure's cheer would change next, either way.
        const float leave = std::nextafter(w.nearTo, inf);
        for (float end : {w.nearFrom, leave}) {
            if (end <= characterZ) m_SameFrom = std::max(m_SameFrom, end);
            else m_SameTo = std::min(m_SameTo, end);
        }
    }
    if (gone) std::erase_if(m_Figures, [](const Watched& w) { return !w.figure; });
    m_Settled = std::isfinite(characterZ);
}

void AudienceController::SetBonesInPhysics(bool inPhysics)
{
    engine::SceneObject& figure = GetSceneObject();
    const engine::BoxCollider* own = figure.GetComponent<engine::BoxCollider>();
    ForEachInFigure<engine::RigidBody>(figure, [&](engine::RigidBody& body) { body.SetEnabled(inPhysics); });
    ForEachInFigure<engine::Collider>(figure, [&](engine::Collider& c) {
        if (&c != own) c.SetEnabled(inPhysics);
    });
    ForEachInFigure<engine::Joint>(figure, [&](engine::Joint& joint) { joint.SetEnabled(inPhysics); });
}

void AudienceController::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) return;
    Collapse();
}

void AudienceController::Collapse()
{
    if (!isAlive) return;
    isAlive = false;
    engine::SceneObject& figure = GetSceneObject();
    engine::BoxCollider* own = figure.GetComponent<engine::BoxCollider>();
    if (own) own->SetTrigger(true);
    if (auto* animator = playerAnimator.Get()) animator->SetEnabled(false);
    if (ragdoll) MakeRagdoll();
    SetBonesInPhysics(true);
    for (engine::RigidBody* body : figure.GetComponentsInChildren<engine::RigidBody>()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    // The figure's own box stays a trigger: made solid again, the box the figure stood in
    // would hold its bones inside it and throw them apart.
    for (engine::BoxCollider* box : figure.GetComponentsInChildren<engine::BoxCollider>())
        if (box != own) box->SetTrigger(false);
    for (engine::CapsuleCollider* capsule : figure.GetComponentsInChildren<engine::CapsuleCollider>())
        capsule->SetTrigger(false);
    if (auto* chest = CharacterChestRigidBody.Get())
        chest->AddForce({0.0f, COLLAPSE_FORCE_Y, COLLAPSE_FORCE_Z}, engine::EForceMode::FORCE);
}

void AudienceController::MakeRagdoll()
{
    engine::SceneObject& figure = GetSceneObject();
    std::vector<engine::SceneObject*> standing;
    for (size_t i = 0; i < figure.ChildCount(); ++i) standing.push_back(figure.Child(i));
    engine::World& world = engine::World::Current();
    engine::SceneObject* body = world.Instantiate(ragdoll, &figure);
    if (!body) return;
    // The standing figure's meshes go with its bones: the ragdoll wears its own.
    if (auto* animator = playerAnimator.Get()) animator->look.reset();
    // The standing figure's bones are the figure's children (its animator is the figure's);
    // the ragdoll's hang below its own root.
    for (engine::SceneObject* bone : standing) {
        CopyPose(*bone, *body);
        bone->SetActive(false);
        world.Destroy(bone);
    }
    if (engine::SceneObject* chest = body->FindChild(RAGDOLL_CHEST))
        CharacterChestRigidBody = chest->GetComponent<engine::RigidBody>();
}

}  // namespace Kestrova::Controller
