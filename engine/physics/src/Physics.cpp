/*
 * Gives the layer its global entry points: one names the component types to the registry, the
 * other casts a ray in whichever world is current.
 */
#include "engine/physics/Physics.h"

#include "engine/core/ReflectJson.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes()
{
    auto& reg = TypeRegistry::Instance();
    reg.RegisterComponent<RigidBody>("RigidBody");
    reg.RegisterComponent<BoxCollider>("BoxCollider");
    reg.RegisterComponent<SphereCollider>("SphereCollider");
    reg.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    reg.RegisterComponent<HingeJoint>("HingeJoint");
    reg.RegisterComponent<ConeTwistJoint>("ConeTwistJoint");
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, bool queryTriggers)
{
    World* world = World::CurrentOrNull();
    // With no current world nothing is hit, and hit stays as it was.
    if (!world) return false;
    // The direction need not be a unit vector: the physics world normalizes it, so maxDistance is
    // in world units.
    return world->EnsureSystem<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, queryTriggers);
}

}  // namespace engine
