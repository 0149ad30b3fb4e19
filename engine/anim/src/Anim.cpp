/*
 * Registers the rig asset and the animator and particle components with the type registry, each
 * under the name that identifies its type.
 */
#include "engine/anim/Anim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/RigDescription.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void RegisterAnimTypes()
{
    auto& r = TypeRegistry::Instance();
    r.RegisterAsset<RigDescription>("RigDescription");
    r.RegisterComponent<Animator>("Animator");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
