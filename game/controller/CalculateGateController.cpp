/*
 * Prepares a gate's label and panel when it starts, and bounces the label when the player enters
 * its trigger during play. Start settles the number and sign before it composes the label, since
 * Label reads both.
 */
#include "controller/CalculateGateController.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/TextMesh.h"
#include "util/AppUtil.h"

namespace Kestrova::Controller {

using Util::AppUtil;

void CalculateGateController::Describe(engine::Fields<CalculateGateController>& f)
{
    f.Field("HpTextTop", &CalculateGateController::HpTextTop)
        .Field("HpTextTopObject", &CalculateGateController::HpTextTopObject)
        .Field("GateObjectSprite", &CalculateGateController::GateObjectSprite)
        .Field("AdditionGateNumber", &CalculateGateController::AdditionGateNumber)
        .Field("MultiplicationGateNumber", &CalculateGateController::MultiplicationGateNumber)
        .Field("CalculateGateColorID", &CalculateGateController::CalculateGateColorID)
        .Field("gateHP", &CalculateGateController::gateHP);
}

bool CalculateGateController::ColorOf(int colorId, engine::Color& color)
{
    // On an unknown id the colour passed in is left untouched, so callers must check the result.
    switch (colorId) {
    case 1: color = {1.0f, 0.0f, 0.0f, 1.0f}; return true;
    case 2: color = {0.1254902f, 0.6666667f, 1.0f, 1.0f}; return true;
    case 3: color = {1.0f, 0.6117647f, 0.0f, 1.0f}; return true;
    case 4: color = {0.13333334f, 0.8627451f, 0.0f, 1.0f}; return true;
    default: return false;
    }
}

void CalculateGateController::Start()
{
    isPassed = false;
    SetNumber();
    if (auto* text = HpTextTop.Get()) text->text = Label();
    SetColor();
}

void CalculateGateController::SetNumber()
{
    // Multiplication wins when both numbers are positive: 2 and 3 give the label "x2". Zero or a
    // negative number counts as not set.
    if (MultiplicationGateNumber > 0) {
        gateHP = MultiplicationGateNumber;
        // One character assigned as a character: GCC 12 at -O3 misreads a one-letter literal's
        // copy as an unbounded one (-Wstringop-overflow).
        kigou = 'x';
    } else if (AdditionGateNumber > 0) {
        gateHP = AdditionGateNumber;
        kigou = '+';
    } else {
        // With neither number set, the gate's own gateHP is kept, so 5 shows as "5", while 0
        // becomes 1.
        if (gateHP == 0) gateHP = 1;
        kigou.clear();
    }
}

void CalculateGateController::SetColor()
{
    engine::Color color;
    // An id outside 1 to 4, such as the default 0, is replaced in the field itself, so the second
    // call is sure to fill in the colour.
    if (!ColorOf(CalculateGateColorID, color)) {
        CalculateGateColorID = FALLBACK_COLOR_ID;
        ColorOf(CalculateGateColorID, color);
    }
    if (auto* panel = GateObjectSprite.Get()) panel->color = color;
}

void CalculateGateController::OnTriggerEnter(engine::Collider& other)
{
    // isPassed is not tested here, so entering again during play bounces the label again.
    if (!other.GetSceneObject().CompareTag("Player") || !AppUtil::IS_PLAYING) return;
    isPassed = true;
    if (auto* label = HpTextTopObject.Get()) {
        // The running bounce is ended first, so two never scale the label at once.
        engine::Tween::Kill(label->GetTransform(), true);
        engine::Tween::PunchScale(label->GetTransform(), {LABEL_PUNCH, LABEL_PUNCH, 0.0f}, LABEL_PUNCH_SECONDS,
                                  LABEL_PUNCH_VIBRATO, LABEL_PUNCH_ELASTICITY);
    }
}

}  // namespace Kestrova::Controller
