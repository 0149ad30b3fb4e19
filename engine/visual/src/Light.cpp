/*
 * Binds the light's authored fields, finds the light a scene uses and gives its direction. Main
 * searches the world on each call and returns nullptr when there is no world or no enabled light,
 * so callers need their own default.
 */
#include "engine/visual/Light.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void Light::Describe(Fields<Light>& f)
{
    // "type" names the component in files, so the light's kind goes by another key.
    f.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("fog", &Light::fog)
        .Field("fogColor", &Light::fogColor)
        .Field("fogStart", &Light::fogStart)
        .Field("fogEnd", &Light::fogEnd);
}

Light* Light::Main()
{
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (Light* l : world->FindObjectsOfType<Light>())
        if (l->Enabled()) return l;
    return nullptr;
}

// A forward axis too short to normalise gives straight down.
Vec3 Light::Direction() const
{
    Vec3 d = GetTransform().Forward();
    float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0, -1, 0);
}

}  // namespace engine
