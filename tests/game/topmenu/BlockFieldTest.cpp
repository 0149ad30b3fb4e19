// What remains of the earlier ball-and-block field: the row pool and the block's damage.

#include "game/dialogs/DialogFixture.h"

#include "blockfield/BlockManager.h"
#include "blockfield/BlockRowManager.h"
#include "blockfield/ObjectPool.h"
#include "blockfield/Showroom.h"
#include "engine/core/Resources.h"
#include "engine/core/ObjectTemplate.h"

#include <gtest/gtest.h>

#include <string>

using springline_test::DialogFixture;

namespace {

class BlockField : public DialogFixture {};

TEST_F(BlockField, ThePoolHoldsR1ToR102InactiveAndGrowsOnDemand)
{
    // The template must exist before Load asks for it. It needs no components, since the test
    // looks only at names and active states.
    m_Content.Resource("Prefabs/BlockField/R.json", R"({"name": "R", "components": []})");
    engine::SceneObject* host = m_World->CreateObject("Rows");
    auto* pool = host->AddComponent<Kestrova::Util::ObjectPool>();
    pool->CreatePool(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/BlockField/R"),
                     Kestrova::Manager::BlockRowManager::BULLET_MAX);
    // Stops the test here on a wrong size, because the loop below indexes up to 101.
    ASSERT_EQ(pool->Objects().size(), 102u);
    for (size_t i = 0; i < 102; ++i) {
        // Names count from 1 and indices from 0, so index 101 holds R102.
        EXPECT_EQ(pool->Objects()[i]->Name(), "R" + std::to_string(i + 1));
        EXPECT_FALSE(pool->Objects()[i]->ActiveSelf());
    }
    EXPECT_EQ(pool->GetObject()->Name(), "R1");
    // With every row active none is free to hand out, so the next GetObject has to create the
    // 103rd, which comes back already active.
    for (auto& o : pool->Objects()) o->SetActive(true);
    engine::SceneObject* fresh = pool->GetObject();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Name(), "R103");
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(pool->Objects().size(), 103u);
}

TEST_F(BlockField, TheLastHitSinksTheStackAtOnce)
{
    engine::SceneObject* block = m_World->CreateObject("Block");
    engine::SceneObject* stack = m_World->CreateObject("Stack", block);
    auto* b = block->AddComponent<Kestrova::Manager::BlockManager>();
    b->StackingBlocks = stack;
    // One hit point makes a single Damage call the last hit. No frame runs before the checks, so
    // the stack must reach -100 within that call.
    b->BLOCK_HP = 1;
    b->Damage();
    EXPECT_EQ(b->BlockHp(), 0);
    EXPECT_FLOAT_EQ(stack->GetTransform().LocalPosition().y, -100.0f);
    EXPECT_TRUE(b->isThrough());
}

TEST_F(BlockField, ShowroomSlidesWrapAtBothEnds)
{
    engine::SceneObject* room = m_World->CreateObject("Showroom");
    auto* s = room->AddComponent<Kestrova::Showroom>();
    s->slides = {{0, 0}, {10, -5}, {20, -10}};
    // With three slides, -1 from slide 0 wraps to 2 and +1 from 2 wraps back to 0. The steps build
    // on each other, so their order matters.
    const int steps[] = {-1, 1, 1, 1};
    const int expected[] = {2, 0, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        s->ChangeSlide(steps[i]);
        EXPECT_EQ(s->currentSlide, expected[i]);
    }
}

}  // namespace
