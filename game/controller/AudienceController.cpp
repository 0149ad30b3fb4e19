#include "controller/AudienceController.h"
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

#include <cmath>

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
// The character the crowd watches, looked up once for all the figures that start together
// rather than by a walk of the whole scene for each of them.
engine::Ref<engine::SceneObject> g_Character;
engine::GlobalReset s_Reset("spectators' character", [] { g_Character.Reset(); });

engine::SceneObject* FindCharacter()
{
    engine::SceneObject* known = g_Character.Get();
    if (known && known->ActiveInHierarchy() && !known->IsDestroying() && known->CompareTag("Player") &&
        known->GetScene() == &engine::World::Current().ActiveScene())
        return known;
    g_Character = engine::World::Current().FindWithTag("Player");
    return g_Character.Get();
}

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
    m_Character = FindCharacter();
    AudienceCrowd::Of(*this).Join(*this);
}

bool AudienceController::FollowCharacter(float characterZ)
{
    engine::Animator* animator = playerAnimator.Get();
    if (!animator) return false;
    // A figure its update pass would skip is left as it is.
    if (!isAlive || !m_Character || !IsActiveAndEnabled()) return animator->Enabled();
    const bool near = std::fabs(characterZ - GetTransform().Position().z) <= CHEER_DISTANCE;
    if (animator->Enabled() != near) animator->SetEnabled(near);
    return near;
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

void AudienceCrowd::Join(AudienceController& figure)
{
    const float z = figure.GetTransform().Position().z;
    if (m_Figures.empty() || z < m_NearestZ) m_NearestZ = z;
    if (m_Figures.empty() || z > m_FurthestZ) m_FurthestZ = z;
    m_Figures.emplace_back(&figure);
    if (figure.m_Character) m_Character = figure.m_Character;
    m_Quiet = false;
}

void AudienceCrowd::Update()
{
    engine::SceneObject* character = m_Character.Get();
    if (!character) return;
    const float z = character->GetTransform().Position().z;
    const float reach = AudienceController::CHEER_DISTANCE;
    if (m_Quiet && (z < m_NearestZ - reach || z > m_FurthestZ + reach)) return;
    bool cheering = false;
    bool gone = false;
    for (auto& ref : m_Figures) {
        if (AudienceController* figure = ref.Get()) cheering = figure->FollowCharacter(z) || cheering;
        else gone = true;
    }
    if (gone) std::erase_if(m_Figures, [](const engine::Ref<AudienceController>& f) { return !f; });
    m_Quiet = !cheering;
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
