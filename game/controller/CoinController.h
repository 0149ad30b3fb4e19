#pragma once
// A gold coin over the course: it spins 1° a rendered frame until the character touches it,
// then vanishes in a burst of sparkles. Collecting a course coin awards nothing; it is there
// to be caught.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

class CoinController : public engine::Component {
public:
    bool isCorrected = false;
    engine::Ref<engine::SceneObject> CoinObject;

    static constexpr float SPIN_DEGREES_PER_FRAME = -1.0f;

    static void Describe(engine::Fields<CoinController>& f);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Collects the coin: once, hiding it and playing the particle effect of the coin's object.
    void Corrected();
};
