/*
 * Answers with the ball level of the current player profile, falling back to 1 when there is no
 * profile manager or no player.
 */
#include "blockfield/BallManager.h"

#include "engine/core/ReflectJson.h"

#include "engine/reactive/SubscriptionHolder.h"
#include "manager/PlayerDataManager.h"

namespace Kestrova::Manager {

namespace {
Model::Player* CurrentPlayer()
{
    auto* profile = PlayerDataManager::Instance();
    return profile ? profile->Player() : nullptr;
}
}  // namespace

void BallManager::Awake()
{
    // AddTo ties the subscription to this scene object. Without a player at this moment nothing is
    // subscribed.
    if (Model::Player* player = CurrentPlayer())
        engine::AddTo(player->ObservableLevelBall.Subscribe([](const int&) {}), &GetSceneObject());
}

int BallManager::GetBallPower() const
{
    Model::Player* player = CurrentPlayer();
    // Read from the profile on each call; the BALL_LEVEL field plays no part.
    return player ? player->LevelBall() : 1;
}

void BallManager::Describe(engine::Fields<BallManager>& f)
{
    f.Field("BALL_LEVEL", &BallManager::BALL_LEVEL);
}

}  // namespace Kestrova::Manager
