/*
 * Binds one badge to one shared objective: Initialize fills in the picture and number and
 * subscribes to the objective's validation event, which then reveals the check mark. The entry
 * shares ownership of the objective, so the data lives at least as long as the entry holds it.
 */
#include "views/FlipObjective.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "views/HudSupport.h"

#include <string>
#include <utility>

void FlipObjective::Describe(engine::Fields<FlipObjective>& f)
{
    f.Field("m_ObjectiveCountTxt", &FlipObjective::m_ObjectiveCountTxt)
        .Field("m_ObjectiveSprite", &FlipObjective::m_ObjectiveSprite)
        .Field("m_CheckMark", &FlipObjective::m_CheckMark);
}

void FlipObjective::OnDestroy() { m_ValidationSubscription.Dispose(); }

void FlipObjective::Initialize(std::shared_ptr<FlipObjectiveData> flipObjectiveData,
                               std::shared_ptr<const engine::Sprite> sprite)
{
    if (m_ObjectiveSprite) m_ObjectiveSprite->sprite = std::move(sprite);
    m_ObjectiveData = std::move(flipObjectiveData);
    // Dropped before the null check, so an entry given no data also stops listening to its former
    // objective. In that case the new sprite is already in place and the number text keeps its old
    // value.
    m_ValidationSubscription.Dispose();
    if (!m_ObjectiveData) return;
    if (m_ObjectiveCountTxt) m_ObjectiveCountTxt->text = std::to_string(m_ObjectiveData->value);
    m_ValidationSubscription = m_ObjectiveData->EventOnValidation.Subscribe([this] { ActivateCheckMark(); });
}

void FlipObjective::ActivateCheckMark()
{
    engine::SceneObject* check = m_CheckMark.Get();
    if (!check) return;
    check->SetActive(true);
    HudSupport::Punch(check->GetTransform(), engine::Vec3(CHECK_PUNCH_AMOUNT, CHECK_PUNCH_AMOUNT, 0.0f),
                      CHECK_PUNCH_SECONDS, 10, 1.0f);
}
