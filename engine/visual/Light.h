#pragma once
// The sun of a scene and the air around it. One directional light shines along its object's
// forward axis; the ambient colour lifts the shadowed sides so nothing goes black, and the
// linear distance fog fades far geometry into the fog colour (best chosen close to the
// camera's horizon colour). The first active light in the scene is the one used; a scene
// without one gets a soft default from above.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class ELightType { DIRECTIONAL = 0 };

template <>
struct EnumNames<ELightType> {
    static std::vector<std::string> Get() { return {"DIRECTIONAL"}; }
};

class Light : public Component {
public:
    ELightType type = ELightType::DIRECTIONAL;
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    Color ambientColor{0.62f, 0.66f, 0.75f, 1.0f};
    bool fog = false;
    Color fogColor{0.82f, 0.93f, 1.0f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 150.0f;

    static void Describe(Fields<Light>& f);

    // The first active and enabled light of the world, or nullptr.
    static Light* Main();
    // The direction the light travels (unit length).
    Vec3 Direction() const;
};

}  // namespace engine
