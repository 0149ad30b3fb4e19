#pragma once
// Remains of the earlier ball-and-block field: a block with hit points. Before its first
// frame a block without hit points becomes a trigger (the ball passes through); a hit takes
// one point and shakes its stack, the last one sinks the stack out of sight.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

#include <string>

namespace Kestrova::Manager {

class BallManager;

class BlockManager : public engine::Component {
public:
    static constexpr float DAMAGE_SECONDS = 0.45f;
    static constexpr float DAMAGE_WAIT_SECONDS = 0.08f;
    static constexpr float SUNK_Y = -100.0f;

    int BLOCK_HP = 1;
    engine::Ref<engine::SceneObject> splat;
    engine::Ref<engine::SceneObject> subParticle;
    engine::Ref<engine::SceneObject> damageParticle;
    int row = 0;
    int col = 0;
    engine::Ref<engine::SceneObject> StackingBlocks;

    static void Describe(engine::Fields<BlockManager>& f);

    int BlockHp() const { return BLOCK_HP; }
    void SetBlockHp(int hp) { BLOCK_HP = hp; }
    int Row() const { return row; }
    int Col() const { return col; }

    void Start() override;
    void Damage();
    bool isDestroy() const { return BLOCK_HP < 2; }
    bool isThrough() const { return BLOCK_HP <= 0; }
    int GetBallPower() const { return 1; }
    void setMaterial(int hp, const std::string& color);
    void setMaterialParticle(int hp, const std::string& color);
    void setMaterialSplat(const std::string& color);
    void SetScale(int hp);

private:
    engine::Ref<BallManager> ballManager;
};

}  // namespace Kestrova::Manager
