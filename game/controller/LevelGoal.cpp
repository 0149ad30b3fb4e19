/*
 * Answers a perfect landing with particle bursts and a ring that grows while it fades. The two
 * effects are independent: a goal without a ring still plays its particles, since the ring is
 * looked up after them.
 */
#include "controller/LevelGoal.h"
#include "engine/core/ReflectJson.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"

void LevelGoal::Describe(engine::Fields<LevelGoal>& f)
{
    f.Field("m_CircleEffect", &LevelGoal::m_CircleEffect).Field("m_VictoryParticles", &LevelGoal::m_VictoryParticles);
}

void LevelGoal::OnPlayerLanding(ELandingType landingType)
{
    if (landingType != ELandingType::PERFECT) return;
    for (auto& particles : m_VictoryParticles)
        if (auto* p = particles.Get()) p->Play();

    engine::SceneObject* circle = m_CircleEffect.Get();
    if (!circle) return;
    circle->SetActive(true);
    engine::Transform& t = circle->GetTransform();
    // The zero-length tween sets the starting size; the second grows the ring from 0.3 to 4 in x
    // and y over 2 s. The fade below takes 1 s, so the ring is already transparent for the second
    // half of its growth.
    engine::Tween::Scale(t, engine::Vec3(CIRCLE_START_SCALE, CIRCLE_START_SCALE, 1.0f), 0.0f);
    engine::Tween::Scale(t, engine::Vec3(CIRCLE_END_SCALE, CIRCLE_END_SCALE, 1.0f), CIRCLE_GROW_SECONDS);

    // The fade reads and writes the whole colour; only its alpha moves.
    if (auto* sprite = circle->GetComponent<engine::SpriteRenderer>()) {
        engine::Tween::To([sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; }, 0.0f,
                          CIRCLE_FADE_SECONDS)
            .SetLink(circle);
    } else if (auto* mesh = circle->GetComponent<engine::MeshRenderer>()) {
        engine::Tween::To([mesh] { return mesh->color.a; }, [mesh](float a) { mesh->color.a = a; }, 0.0f,
                          CIRCLE_FADE_SECONDS)
            .SetLink(circle);
    }
}
