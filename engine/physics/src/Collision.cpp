/*
 * Returns the other object's tag by reference, or a static "Untagged" without one.
 */
#include "engine/physics/Collision.h"

#include "engine/core/SceneObject.h"

namespace engine {

const std::string& Collision::GetTag() const
{
    static const std::string untagged = "Untagged";
    return gameObject ? gameObject->Tag() : untagged;
}

}  // namespace engine
