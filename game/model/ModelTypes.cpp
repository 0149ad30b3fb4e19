// Registration of every type of game/model/: the player profile and the data assets of rewards, configuration and sound.

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
#include "model/BaseVictoryCurrencyData.h"
#include "model/FlipVictoryCurrencyData.h"
#include "model/GameConfig.h"
#include "model/GameSoundData.h"
#include "model/Player.h"
#include "model/VictoryCurrencyData.h"

namespace Kestrova {

void RegisterModelTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Model::Player>("Player");
    r.RegisterAsset<FlipVictoryCurrencyData>("FlipVictoryCurrencyData");
    r.RegisterAsset<BaseVictoryCurrencyData>("BaseVictoryCurrencyData");
    r.RegisterAsset<VictoryCurrencyData>("VictoryCurrencyData");
    r.RegisterAsset<GameConfig>("GameConfig");
    r.RegisterAsset<GameSoundData>("GameSoundData");
}

}  // namespace Kestrova
