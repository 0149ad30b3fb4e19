#pragma once
// A calculation gate the character flies through: a coloured panel with a world-space label
// showing "x" or "+" and a number ("x2", "+3", or a bare "1"). The label bounces when the
// character passes; nothing else depends on the gate.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <string>

namespace engine {
class MeshRenderer;
class SceneObject;
class TextMesh;
}  // namespace engine

namespace Kestrova::Controller {

class CalculateGateController : public engine::Component {
public:
    engine::Ref<engine::TextMesh> HpTextTop;
    engine::Ref<engine::SceneObject> HpTextTopObject;
    // The coloured panel.
    engine::Ref<engine::MeshRenderer> GateObjectSprite;
    bool isPassed = false;
    int AdditionGateNumber = 0;
    int MultiplicationGateNumber = 0;
    int CalculateGateColorID = 0;
    int gateHP = 0;

    static constexpr int FALLBACK_COLOR_ID = 2;
    static constexpr float LABEL_PUNCH = 0.1f;
    static constexpr float LABEL_PUNCH_SECONDS = 0.4f;
    static constexpr int LABEL_PUNCH_VIBRATO = 10;
    static constexpr float LABEL_PUNCH_ELASTICITY = 1.0f;

    static void Describe(engine::Fields<CalculateGateController>& f);
    // The panel colour of an id 1 to 4; false for any other id.
    static bool ColorOf(int colorId, engine::Color& color);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The label as shown: the sign followed by the number.
    std::string Label() const { return kigou + std::to_string(gateHP); }

private:
    void SetNumber();
    void SetColor();

    std::string kigou;
};

}  // namespace Kestrova::Controller
