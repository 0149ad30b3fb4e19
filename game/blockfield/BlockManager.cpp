/*
 * Counts a block's hit points down and moves its stack to match: a hit that leaves points lowers
 * the stack with a bounce, and the last one drops it far below. The remaining setters take a
 * material path and recolour the renderer, particles or splat, or shift the stack by its hit
 * points. Parts that are not assigned are skipped.
 */
#include "blockfield/BlockManager.h"
#include "engine/core/ReflectJson.h"

#include "blockfield/BallManager.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"
#include "engine/visual/Material.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"

namespace Kestrova::Manager {

void BlockManager::Describe(engine::Fields<BlockManager>& f)
{
    f.Field("BLOCK_HP", &BlockManager::BLOCK_HP)
        .Field("splat", &BlockManager::splat)
        .Field("subParticle", &BlockManager::subParticle)
        .Field("damageParticle", &BlockManager::damageParticle)
        .Field("row", &BlockManager::row)
        .Field("col", &BlockManager::col)
        .Field("StackingBlocks", &BlockManager::StackingBlocks);
}

void BlockManager::Start()
{
    // Decided once, from the points held at this moment; Damage and SetBlockHp do not touch the
    // collider afterwards.
    if (auto* collider = GetSceneObject().GetComponent<engine::Collider>()) collider->SetTrigger(BLOCK_HP <= 0);
}

void BlockManager::Damage()
{
    --BLOCK_HP;
    engine::SceneObject* stack = StackingBlocks.Get();
    if (BLOCK_HP > 0) {
        if (!stack) return;
        auto sequence = engine::Tween::Sequence();
        // The move is relative, so each surviving hit leaves the stack one unit lower: from y 0
        // the first ends at -1, and a second after it has finished at -2.
        sequence.Append(engine::Tween::LocalMoveY(stack->GetTransform(), -1.0f, DAMAGE_SECONDS)
                            .SetRelative()
                            .SetEase(engine::EEase::OUT_BOUNCE));
        sequence.AppendInterval(DAMAGE_WAIT_SECONDS);
        sequence.SetLink(stack);
        return;
    }
    // Clamped because a hit on a block already at 0 would otherwise leave it at -1.
    BLOCK_HP = 0;
    if (stack) {
        engine::Vec3 p = stack->GetTransform().LocalPosition();
        stack->GetTransform().SetLocalPosition({p.x, SUNK_Y, p.z});
    }
}

namespace {
// The block's colours as their materials give them; renderers without material slots take
// the material's colour.
std::shared_ptr<const engine::Material> LoadMaterial(const std::string& path)
{
    return engine::Resources::Load<engine::Material>(path);
}
}  // namespace

void BlockManager::setMaterial(int, const std::string& color)
{
    // Swaps the whole material, whereas the particle and splat setters copy only its colour. The
    // hp argument is ignored.
    if (auto* renderer = GetSceneObject().GetComponent<engine::MeshRenderer>()) renderer->material = LoadMaterial(color);
}

void BlockManager::setMaterialParticle(int hp, const std::string& color)
{
    if (hp <= 0) return;
    auto material = LoadMaterial(color);
    if (!material) return;
    if (auto* own = GetSceneObject().GetComponent<engine::ParticleSystem>()) own->startColor = material->color;
    if (auto* sub = subParticle.Get())
        if (auto* ps = sub->GetComponent<engine::ParticleSystem>()) ps->startColor = material->color;
}

void BlockManager::setMaterialSplat(const std::string& color)
{
    auto material = LoadMaterial(color);
    if (auto* s = splat.Get(); s && material)
        if (auto* renderer = s->GetComponent<engine::SpriteRenderer>()) renderer->color = material->color;
}

void BlockManager::SetScale(int hp)
{
    if (auto* stack = StackingBlocks.Get()) {
        engine::Vec3 p = stack->GetTransform().LocalPosition();
        // Only z moves, by 0.3 for each point below 10: hp 4 adds 1.8, hp 10 adds nothing and hp
        // 12 takes away 0.6. The shift starts from the current z, so repeated calls add up.
        stack->GetTransform().SetLocalPosition({p.x, p.y, p.z + static_cast<float>(10 - hp) * 0.3f});
    }
}

}  // namespace Kestrova::Manager
