#pragma once
// Remains of the earlier ball-and-block field: the row manager still fills its pool with
// BULLET_MAX inactive copies of the block-row template when the main scene starts. Nothing
// takes rows from the pool any more; the constants describe the old field's layout.

#include "blockfield/FloorManager.h"
#include "blockfield/ObjectPool.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"
#include "util/Singleton.h"

#include <memory>
#include <vector>

namespace Kestrova::Manager {

class BlockRowManager : public Util::Singleton<BlockRowManager> {
public:
    engine::Ref<FloorManager> floorManager;
    std::shared_ptr<const engine::ObjectTemplate> blockRow;
    static constexpr int CHECKPOINT_COUNT = 20;
    static constexpr int CREATE_CHECKPOINT_COUNT = 20;
    static constexpr int FIRST_CREATE_ROW_COUNT = 2;
    static constexpr int ROW_COUNT = 34;
    static constexpr int COL_COUNT = 7;
    static constexpr float ADD_POSITION_Z = 2.0f;
    static constexpr float DEFAULT_POSITION_Z = 8.0f;
    static constexpr int ADD_LOOP_BLOCK_HP = 78;
    static constexpr int ONE_LOOP_ROW = CHECKPOINT_COUNT * ROW_COUNT;
    static constexpr int BULLET_MAX = 102;
    std::shared_ptr<const engine::ObjectTemplate> checkpointTemplate;
    std::shared_ptr<const engine::ObjectTemplate> bestDistanceTemplate;
    int CheckPointCount = 1;
    int loopCount = 1;
    int goalCheckpoint = 0;
    int floorNum = 1;

    static void Describe(engine::Fields<BlockRowManager>& f);

    void Awake() override;

    Util::ObjectPool* Pool() const { return _pool.Get(); }

private:
    engine::Ref<Util::ObjectPool> _pool;
};

}  // namespace Kestrova::Manager
