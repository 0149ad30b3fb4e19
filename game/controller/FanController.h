#pragma once
// A fan's blades, turning 10° a rendered frame. The lift of its air is the player
// controller's (the "FanAir" trigger above it).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

class FanController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> FanFinsTransform;

    static constexpr float SPIN_DEGREES_PER_FRAME = 10.0f;

    static void Describe(engine::Fields<FanController>& f);

    void Update() override;
};
